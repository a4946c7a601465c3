#pragma once

#include "core/Error.h"
#include "core/inventory/InventoryDiff.h"
#include "core/model/NetObject.h"
#include "core/net/IPv4.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::inventory {

// An inventory that cannot be opened, read or written: the message names the file or the server
// (never a password) and the reason, and says what was left as it was.
class EInventoryError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// One scan as the inventory records it. Times are seconds since 1970-01-01 UTC.
struct TScanRecord {
  std::int64_t Id = 0; // given by the store
  std::string Targets; // the range or targets as the user gave them
  std::string Source;  // "range", "neighbourhood" or "directory"
  std::string Machine; // host name of the machine that scanned
  std::string User;    // the user who scanned
  std::int64_t Started = 0;
  std::int64_t Ended = 0;
  TScanSettings Settings;
  std::int64_t DeviceCount = 0; // devices the scan saw (given by the store)
};

// A device the inventory holds.
struct TInventoryDevice {
  std::string Key;
  bool RandomMAC = false;
  model::TNetObject Device; // every field as last seen
  std::int64_t FirstSeen = 0;
  std::int64_t LastSeen = 0;
  std::int64_t ScanCount = 0;             // scans that saw it
  TDeviceState State = TDeviceState::New; // what the last scan of its address found
  std::int64_t StateTime = 0;             // end of that scan
  std::int64_t StateScan = 0;             // its id
  bool Known = false;                     // the user marked it as known
  std::string Owner;
  std::string Note;
};

// One entry of the change log.
struct TChangeEntry {
  std::string Key;
  TFieldChange Change;
  std::int64_t Scan = 0;
  std::int64_t Time = 0;
};

// The inventory: every device seen, the scans and the change log. Implementations serialise
// StoreScan against other writers of the same inventory (other threads and processes), so that
// each scan is compared with everything stored before it, and nothing is lost or stored twice.
class IInventoryStore {
public:
  virtual ~IInventoryStore() = default;

  // Stores a scan and the devices it saw (live devices only); `scanned` is every address it
  // covered, which decides which silent devices are gone. Returns the outcome of each device as
  // DiffDevices gives it; scan.Id and scan.DeviceCount are set. All or nothing: raises
  // EInventoryError and leaves the inventory as it was.
  virtual std::vector<TDeviceOutcome> StoreScan(TScanRecord& scan,
                                                const std::vector<model::TNetObject>& devices,
                                                const std::vector<net::TIPv4>& scanned) = 0;

  // Every device, ordered by address.
  [[nodiscard]] virtual std::vector<TInventoryDevice> Devices() = 0;
  // The change log from `since` on (seconds UTC), oldest first; of one device when key is set.
  [[nodiscard]] virtual std::vector<TChangeEntry> Changes(std::int64_t since,
                                                          const std::string& key = {}) = 0;
  // The scans, oldest first.
  [[nodiscard]] virtual std::vector<TScanRecord> Scans() = 0;
  // Marks a device as known (or unknown) with its owner and note; false when no device has
  // that key.
  virtual bool SetKnown(const std::string& key, bool known, const std::string& owner,
                        const std::string& note) = 0;
  // The file or server, for messages: a URL without its password.
  [[nodiscard]] virtual std::string Location() const = 0;
};

} // namespace ostrel::inventory
