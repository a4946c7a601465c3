#include "core/devices/NetObjectMerge.h"

#include <cmath>
#include <string>

namespace ostrel::devices {
namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsZero(const net::TIPv6& address) {
  return address == net::TIPv6{};
}

// Two day counts name the same moment when they agree to the millisecond.
bool SameMoment(model::TDateTime left, model::TDateTime right) {
  // Values beyond the calendar (a damaged file) compare as they are.
  if (!left.IsValid() || !right.IsValid())
    return left.Value == right.Value || (std::isnan(left.Value) && std::isnan(right.Value));
  return std::llround(left.Value * model::kMillisecondsPerDay) ==
         std::llround(right.Value * model::kMillisecondsPerDay);
}

bool MergeText(std::string& target, const std::string& source) {
  if (source.empty() || SameTextIgnoringCase(source, target))
    return false;
  target = source;
  return true;
}

template <typename T> bool MergeNonZero(T& target, T source) {
  if (source == 0 || source == target)
    return false;
  target = source;
  return true;
}

} // namespace

bool SameTextIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size())
    return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (LowerAscii(left[i]) != LowerAscii(right[i]))
      return false;
  }
  return true;
}

bool UpdateNetObject(model::TNetObject& target, const model::TNetObject& source) {
  target.Timestamp = source.Timestamp;
  target.ElapsedTime = source.ElapsedTime;
  target.SNMP = source.SNMP;
  target.WMI = source.WMI;
  target.ALive = source.ALive;
  target.Flag = source.Flag;
  target.PingTime = source.PingTime;
  target.ARPTime = source.ARPTime;
  target.NBTime = source.NBTime;
  target.PSTime = source.PSTime;

  bool changed = false;
  if (source.IPv4.Value != 0 && source.IPv4 != target.IPv4) {
    target.IPv4 = source.IPv4;
    target.IPv4Address = source.IPv4Address;
    changed = true;
  }
  if (!IsZero(source.IPv6) && source.IPv6 != target.IPv6) {
    target.IPv6 = source.IPv6;
    target.IPv6Address = source.IPv6Address;
    changed = true;
  }

  std::string model::TNetObject::*const texts[] = {
      &model::TNetObject::Name,      &model::TNetObject::MachineName,
      &model::TNetObject::Domain,    &model::TNetObject::User,
      &model::TNetObject::OS,        &model::TNetObject::MACAddress,
      &model::TNetObject::MACVendor, &model::TNetObject::Desc,
      &model::TNetObject::Model,     &model::TNetObject::BIOS,
      &model::TNetObject::CPU,       &model::TNetObject::UUID,
      &model::TNetObject::IDNumber,  &model::TNetObject::TCPPorts,
      &model::TNetObject::Contact,   &model::TNetObject::Location,
      &model::TNetObject::Vendor};
  for (const auto field : texts)
    changed = MergeText(target.*field, source.*field) || changed;

  if (source.InstallDate.Value != 0.0 && !SameMoment(source.InstallDate, target.InstallDate)) {
    target.InstallDate = source.InstallDate;
    changed = true;
  }
  if (source.SystemUpTime > 0) {
    changed = changed || target.SystemUpTime == 0;
    target.SystemUpTime = source.SystemUpTime;
  }
  if (source.RemoteTime.Value > 0.0) {
    changed = changed || target.RemoteTime.Value == 0.0;
    target.RemoteTime = source.RemoteTime;
  }
  changed = MergeNonZero(target.Flags, source.Flags) || changed;
  changed = MergeNonZero(target.CPUCount, source.CPUCount) || changed;
  changed = MergeNonZero(target.CPUFreq, source.CPUFreq) || changed;
  if (source.Memory > 0 && source.Memory != target.Memory) {
    target.Memory = source.Memory;
    changed = true;
  }
  return changed;
}

} // namespace ostrel::devices
