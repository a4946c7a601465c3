#pragma once

#include "core/model/DeviceColumn.h"
#include "core/model/NetObject.h"
#include "core/net/IPv4.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel::devices {

// The three texts the device dialog shows and edits.
struct TDeviceTexts {
  std::string Address;
  std::string Name;
  std::string Desc;
};

// Resolves a host name to its IPv4 address texts (empty when it does not resolve).
using TNameResolver = std::function<std::vector<std::string>(const std::string& name)>;

// The device list (FOL): the program's one store of devices. Records are appended at the end and
// removed only by deletion, never reordered, so a position identifies a record while it is listed.
// Every method is thread-safe; readers get copies. The lock is re-entrant for its holder.
class TDeviceList {
public:
  // Merges the record into the stored one at index, or into the first with the same IPv4 when
  // index is -1; otherwise appends it (marked modified) unless updateOnly. count receives the
  // list count. Returns the record's position, or -1 when nothing was stored.
  int AddDevice(int index, const model::TNetObject& record, bool updateOnly, std::int64_t& count);

  // Replaces the first record with the same IPv4 by this one (marked modified), or appends it.
  // The replaced record's hand-change marks go with it. Returns the record's position.
  int ReplaceDevice(const model::TNetObject& record, std::int64_t& count);
  // The count of hand changes (Add..., Edit..., Delete, Clear, Clear list, Open, New) so far. A
  // scan task takes it when it starts and hands it to ReportDevice.
  [[nodiscard]] std::uint64_t HandStamp() const;

  // A scan task's report (the merge of AddDevice, by address). The record is found by its IPv4
  // address (`hint`, the position the task's last report returned, only spares the search), so
  // a row deleted or moved meanwhile never receives another device's data. What the user did by
  // hand after the task started (`since`, its HandStamp) wins over the task's later reports:
  // - a record whose address, name or description was edited keeps those three, the rest merges;
  // - a record whose content was cleared ("Clear") takes nothing more from the task;
  // - a record deleted ("Delete", "Clear list", "New", "Open"), or moved to another address by an
  //   edit, is not added back.
  // Returns the record's position, or -1 when nothing was stored.
  int ReportDevice(int hint, const model::TNetObject& record, bool updateOnly, std::int64_t& count,
                   std::uint64_t since);

  // Copy out the first record with that IPv4, or whose MachineName equals name without regard
  // to case.
  bool FindObject(net::TIPv4 address, model::TNetObject& record) const;
  bool FindObject(std::string_view name, model::TNetObject& record) const;
  // Position of the first record with that IPv4, or -1.
  [[nodiscard]] int IndexOfIPv4(net::TIPv4 address) const;

  [[nodiscard]] std::int64_t Count() const;
  // A copy of the record at position; throws std::out_of_range past the end.
  [[nodiscard]] model::TNetObject At(std::size_t position) const;
  [[nodiscard]] std::vector<model::TNetObject> Snapshot() const;
  // The sort keys of a column for every record, made under the lock without copying records.
  [[nodiscard]] model::TDeviceSortKeys SortKeys(model::TDeviceColumn column) const;
  // Copies every record and clears their Modified flags, as saving does.
  [[nodiscard]] std::vector<model::TNetObject> TakeForSave();
  // Replaces the whole list (opening a file, "New").
  void Assign(std::vector<model::TNetObject> records);

  // Address texts for a rescan: of every record in list order, or of the given positions in the
  // given order (positions past the end are skipped).
  [[nodiscard]] std::vector<std::string> AddressTexts() const;
  [[nodiscard]] std::vector<std::string> AddressTexts(const std::vector<int>& positions) const;

  // "Add...": an address text adds one record, otherwise a name adds one record per resolved
  // address; records whose IPv4 is listed already are not added. Returns the position of the
  // last handled address, or -1 when nothing was handled.
  int AddByHand(const TDeviceTexts& texts, const TNameResolver& resolve);

  // "Edit...": shows the record's texts to edit (which returns false on Cancel) while holding the
  // lock, then stores the edited address, name and description at the same position. An address
  // text that is not an IPv4 address raises EIPv4Error and leaves the record unchanged.
  // Returns true when the record was stored.
  bool EditByHand(std::size_t position, const std::function<bool(TDeviceTexts& texts)>& edit);

  // "Delete": removes the records at these positions (any order, duplicates allowed).
  void DeletePositions(std::vector<int> positions);

  // "Clear" (content): replaces the record by an empty one that keeps only its address.
  void ClearContent(std::size_t position);

  // "Clear list".
  void Clear();

private:
  // When the user last changed a record by hand (hand stamps; 0 = never).
  struct THand {
    std::uint64_t Edited = 0;
    std::uint64_t Cleared = 0;
  };

  [[nodiscard]] int IndexOfIPv4Locked(net::TIPv4 address) const;
  std::uint64_t NextStampLocked() { return ++FStamp; }
  void ForgetAllLocked();

  mutable std::recursive_mutex FLock; // guards everything below
  std::vector<model::TNetObject> FItems;
  std::vector<THand> FHand; // parallel to FItems
  std::uint64_t FStamp = 0;
  // Addresses whose record the user deleted (or moved away by an edit), with the stamp; emptied
  // with the whole list.
  std::unordered_map<std::uint32_t, std::uint64_t> FGone;
  std::uint64_t FAllGone = 0; // stamp of the last change that emptied or replaced the list
};

} // namespace ostrel::devices
