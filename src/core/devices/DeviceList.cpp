#include "core/devices/DeviceList.h"

#include "core/devices/NetObjectMerge.h"
#include "core/net/IPv4.h"

#include <algorithm>
#include <stdexcept>

namespace ostrel::devices {

using TLock = std::lock_guard<std::recursive_mutex>;

int TDeviceList::IndexOfIPv4Locked(net::TIPv4 address) const {
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i].IPv4 == address)
      return static_cast<int>(i);
  }
  return -1;
}

int TDeviceList::AddDevice(int index, const model::TNetObject& record, bool updateOnly,
                           std::int64_t& count) {
  const TLock lock(FLock);
  if (index == -1)
    index = IndexOfIPv4Locked(record.IPv4);
  if (index != -1) {
    // A stale position is an error of the caller; at() raises it.
    model::TNetObject merged = FItems.at(static_cast<std::size_t>(index));
    const bool previous = merged.Modified;
    merged.Modified = UpdateNetObject(merged, record) || previous;
    FItems[static_cast<std::size_t>(index)] = std::move(merged);
  } else if (!updateOnly) {
    index = static_cast<int>(FItems.size());
    FItems.push_back(record);
    FItems.back().Modified = true;
    FHand.emplace_back();
  }
  count = static_cast<std::int64_t>(FItems.size());
  return index;
}

int TDeviceList::ReplaceDevice(const model::TNetObject& record, std::int64_t& count) {
  const TLock lock(FLock);
  int index = IndexOfIPv4Locked(record.IPv4);
  if (index == -1) {
    index = static_cast<int>(FItems.size());
    FItems.push_back(record);
    FHand.emplace_back();
  } else {
    FItems[static_cast<std::size_t>(index)] = record;
    FHand[static_cast<std::size_t>(index)] = THand{};
  }
  FItems[static_cast<std::size_t>(index)].Modified = true;
  count = static_cast<std::int64_t>(FItems.size());
  return index;
}

std::uint64_t TDeviceList::HandStamp() const {
  const TLock lock(FLock);
  return FStamp;
}

int TDeviceList::ReportDevice(int hint, const model::TNetObject& record, bool updateOnly,
                              std::int64_t& count, std::uint64_t since) {
  const TLock lock(FLock);
  count = static_cast<std::int64_t>(FItems.size());
  int index = hint >= 0 && static_cast<std::size_t>(hint) < FItems.size() &&
                      FItems[static_cast<std::size_t>(hint)].IPv4 == record.IPv4
                  ? hint
                  : IndexOfIPv4Locked(record.IPv4);
  if (index >= 0) {
    const auto position = static_cast<std::size_t>(index);
    const THand hand = FHand[position];
    if (hand.Cleared > since)
      return index;
    model::TNetObject merged = FItems[position];
    const bool previous = merged.Modified;
    const bool edited = hand.Edited > since;
    const model::TNetObject byHand = merged;
    bool changed = UpdateNetObject(merged, record);
    if (edited) {
      merged.IPv4 = byHand.IPv4;
      merged.IPv4Address = byHand.IPv4Address;
      merged.Name = byHand.Name;
      merged.Desc = byHand.Desc;
    }
    changed = changed && !(edited && merged == byHand);
    merged.Modified = changed || previous;
    FItems[position] = std::move(merged);
    return index;
  }
  if (updateOnly)
    return -1;
  const auto gone = FGone.find(record.IPv4.Value);
  if (FAllGone > since || (gone != FGone.end() && gone->second > since))
    return -1;
  FItems.push_back(record);
  FItems.back().Modified = true;
  FHand.emplace_back();
  count = static_cast<std::int64_t>(FItems.size());
  return static_cast<int>(FItems.size() - 1);
}

void TDeviceList::ForgetAllLocked() {
  FAllGone = NextStampLocked();
  FGone.clear();
  FHand.assign(FItems.size(), THand{});
}

bool TDeviceList::FindObject(net::TIPv4 address, model::TNetObject& record) const {
  const TLock lock(FLock);
  const int index = IndexOfIPv4Locked(address);
  if (index < 0)
    return false;
  record = FItems[static_cast<std::size_t>(index)];
  return true;
}

bool TDeviceList::FindObject(std::string_view name, model::TNetObject& record) const {
  const TLock lock(FLock);
  for (const auto& item : FItems) {
    if (SameTextIgnoringCase(item.MachineName, name)) {
      record = item;
      return true;
    }
  }
  return false;
}

int TDeviceList::IndexOfIPv4(net::TIPv4 address) const {
  const TLock lock(FLock);
  return IndexOfIPv4Locked(address);
}

std::int64_t TDeviceList::Count() const {
  const TLock lock(FLock);
  return static_cast<std::int64_t>(FItems.size());
}

model::TNetObject TDeviceList::At(std::size_t position) const {
  const TLock lock(FLock);
  return FItems.at(position);
}

std::vector<model::TNetObject> TDeviceList::Snapshot() const {
  const TLock lock(FLock);
  return FItems;
}

model::TDeviceSortKeys TDeviceList::SortKeys(model::TDeviceColumn column) const {
  const TLock lock(FLock);
  return model::TDeviceSortKeys(FItems, column);
}

std::vector<model::TNetObject> TDeviceList::TakeForSave() {
  const TLock lock(FLock);
  std::vector<model::TNetObject> copy = FItems;
  for (auto& item : FItems)
    item.Modified = false;
  return copy;
}

void TDeviceList::Assign(std::vector<model::TNetObject> records) {
  const TLock lock(FLock);
  FItems = std::move(records);
  ForgetAllLocked();
}

std::vector<std::string> TDeviceList::AddressTexts() const {
  const TLock lock(FLock);
  std::vector<std::string> texts;
  texts.reserve(FItems.size());
  for (const auto& item : FItems)
    texts.push_back(item.IPv4Address);
  return texts;
}

std::vector<std::string> TDeviceList::AddressTexts(const std::vector<int>& positions) const {
  const TLock lock(FLock);
  std::vector<std::string> texts;
  for (const int position : positions) {
    if (position >= 0 && static_cast<std::size_t>(position) < FItems.size())
      texts.push_back(FItems[static_cast<std::size_t>(position)].IPv4Address);
  }
  return texts;
}

int TDeviceList::AddByHand(const TDeviceTexts& texts, const TNameResolver& resolve) {
  model::TNetObject record;
  model::ClearNetObject(record);
  record.Name = texts.Name;
  record.Desc = texts.Desc;

  std::vector<std::string> addresses;
  if (net::IsIPv4(texts.Address)) {
    addresses.push_back(texts.Address);
  } else if (!texts.Name.empty() && resolve) {
    addresses = resolve(texts.Name);
  }
  if (addresses.empty())
    return -1;

  const TLock lock(FLock);
  const std::uint64_t stamp = NextStampLocked();
  int last = -1;
  for (const auto& address : addresses) {
    record.IPv4Address = address;
    record.IPv4 = net::StrToIPv4(address);
    last = IndexOfIPv4Locked(record.IPv4);
    if (last < 0) {
      last = static_cast<int>(FItems.size());
      FItems.push_back(record);
      // The typed name and description stand against a scan that is running.
      FHand.push_back(THand{stamp, 0});
    }
  }
  return last;
}

bool TDeviceList::EditByHand(std::size_t position,
                             const std::function<bool(TDeviceTexts& texts)>& edit) {
  // Held across the dialog so that no scan result is merged between the copy and the store.
  const TLock lock(FLock);
  model::TNetObject record = FItems.at(position);
  TDeviceTexts texts{record.IPv4Address, record.Name, record.Desc};
  if (!edit(texts))
    return false;
  const net::TIPv4 before = record.IPv4;
  record.IPv4 = net::StrToIPv4(texts.Address);
  record.IPv4Address = texts.Address;
  record.Name = texts.Name;
  record.Desc = texts.Desc;
  const std::uint64_t stamp = NextStampLocked();
  if (record.IPv4 != before)
    FGone[before.Value] = stamp; // a task of the old address must not add it back
  FHand[position].Edited = stamp;
  FItems[position] = std::move(record);
  return true;
}

void TDeviceList::DeletePositions(std::vector<int> positions) {
  std::sort(positions.begin(), positions.end(), std::greater<>());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const TLock lock(FLock);
  const std::uint64_t stamp = NextStampLocked();
  // From the highest position down, so the lower positions stay valid.
  for (const int position : positions) {
    if (position >= 0 && static_cast<std::size_t>(position) < FItems.size()) {
      FGone[FItems[static_cast<std::size_t>(position)].IPv4.Value] = stamp;
      FItems.erase(FItems.begin() + position);
      FHand.erase(FHand.begin() + position);
    }
  }
}

void TDeviceList::ClearContent(std::size_t position) {
  const TLock lock(FLock);
  model::TNetObject& stored = FItems.at(position);
  model::TNetObject empty;
  model::ClearNetObject(empty);
  empty.IPv4Address = stored.IPv4Address;
  if (net::IsIPv4(empty.IPv4Address))
    empty.IPv4 = net::StrToIPv4(empty.IPv4Address);
  stored = std::move(empty);
  FHand[position].Cleared = NextStampLocked();
}

void TDeviceList::Clear() {
  const TLock lock(FLock);
  FItems.clear();
  ForgetAllLocked();
}

} // namespace ostrel::devices
