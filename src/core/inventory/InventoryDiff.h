#pragma once

#include "core/inventory/DeviceIdentity.h"
#include "core/model/NetObject.h"
#include "core/net/IPv4.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::inventory {

// What a scan found out about a device, compared with what was known before it.
enum class TDeviceState {
  Unchanged, // seen before, every field it reported as before
  New,       // never seen before
  Changed,   // seen before, a field differs
  Gone,      // seen before, in the scanned range, silent now
};

// "unchanged", "new", "changed", "gone".
[[nodiscard]] std::string_view DeviceStateName(TDeviceState state);
[[nodiscard]] std::optional<TDeviceState> DeviceStateFromName(std::string_view name);

// One field of a device record that a scan saw with another value. Field is the device-file
// header name of the field ("OS", "Ports"); values are the texts the device file holds, with
// an unknown number written as "".
struct TFieldChange {
  std::string Field;
  std::string Old;
  std::string New;
  friend bool operator==(const TFieldChange&, const TFieldChange&) = default;
};

// Groups of fields by what finds them. A scan that did not ask for a group (no port list, no deep
// queries) learns nothing about its fields: an empty value there is no change, and the inventory
// keeps the value it had. A group that was asked is compared as it is, so a port that closed or
// a user who logged off is a change.
using TAskedFields = unsigned;
inline constexpr TAskedFields kNameFields = 1U << 0;    // Name, IPv4: every scan looks them up
inline constexpr TAskedFields kMACFields = 1U << 1;     // MAC: a cache may have forgotten it
inline constexpr TAskedFields kIPv6Fields = 1U << 2;    // IPv6
inline constexpr TAskedFields kNetBIOSFields = 1U << 3; // MachineName, Domain, User
inline constexpr TAskedFields kPortFields = 1U << 4;    // Ports
inline constexpr TAskedFields kDeepFields = 1U << 5;    // OS, Description, Model, BIOS ...
inline constexpr TAskedFields kEveryField =
    kNameFields | kMACFields | kIPv6Fields | kNetBIOSFields | kPortFields | kDeepFields;

// The settings of a scan that decide what it can find.
struct TScanSettings {
  bool Ports = false;
  std::string PortList;
  bool ARP = false;
  bool NetBIOS = false;
  bool Deep = false;
  bool IPv6 = false;
  friend bool operator==(const TScanSettings&, const TScanSettings&) = default;
};

[[nodiscard]] TAskedFields AskedFields(const TScanSettings& settings);

// The fields of `seen` that differ from `old`, in device-file order, by the rule of TAskedFields.
// `merged` receives `seen` with the fields the scan did not learn taken from `old`: the record the
// inventory keeps.
[[nodiscard]] std::vector<TFieldChange> CompareDevices(const model::TNetObject& old,
                                                       const model::TNetObject& seen,
                                                       TAskedFields asked,
                                                       model::TNetObject& merged);

// A device the inventory holds, as the diff needs it.
struct TKnownDevice {
  std::string Key;
  model::TNetObject Device;
  bool Gone = false; // a scan already found it gone
};

// The devices of a whole list (a saved device file) as known devices, each under its identity;
// a second device with the identity of an earlier one gets its address-and-name key, as
// DiffDevices keys a scan's devices.
[[nodiscard]] std::vector<TKnownDevice>
KnownDevicesOfList(const std::vector<model::TNetObject>& devices);

// The outcome of a scan for one device.
struct TDeviceOutcome {
  TDeviceState State = TDeviceState::Unchanged;
  TDeviceIdentity Identity;          // the key the device is stored under from now on
  std::optional<std::size_t> Known;  // index of the device in `known`; none for a new one
  model::TNetObject Device;          // the record to keep; the stored one for a gone device
  std::vector<TFieldChange> Changes; // for a changed device
};

// Compares a scan's devices with the known ones. Each seen device is matched by its identity;
// one that is not found so is matched by address and name to a known device that has no MAC
// (a later scan learnt it). A second seen device with the identity of an earlier one (two
// addresses answering with one card) is kept apart by its address and name. Known devices that
// no seen device matched are Gone when their address is among `scanned` (every known device
// counts as scanned when it is none), unless they are gone already. Outcomes come in the order of
// `seen`, then the gone devices in the order of `known`.
[[nodiscard]] std::vector<TDeviceOutcome>
DiffDevices(const std::vector<TKnownDevice>& known, const std::vector<model::TNetObject>& seen,
            const std::optional<std::vector<net::TIPv4>>& scanned, TAskedFields asked);

} // namespace ostrel::inventory
