#pragma once

#include "core/model/NetObject.h"

#include <string>
#include <string_view>

namespace ostrel::inventory {

// How the inventory tells one device from another across scans. A device is its MAC address where
// one is known ("mac:00-11-22-33-44-55"). A locally administered MAC (phones and laptops make a
// random one per network) says little on its own, so it is marked and goes with the device's name
// ("rmac:02-11-22-33-44-55|NAS"). Without a MAC the device is its IPv4 address and name
// ("ip:192.168.1.7|NAS"). Names compare without regard to (ASCII) case and surrounding blanks.
struct TDeviceIdentity {
  std::string Key;
  bool RandomMAC = false; // the MAC is locally administered
  friend bool operator==(const TDeviceIdentity&, const TDeviceIdentity&) = default;
};

// A MAC text that names a card: not empty and not "00-00-00-00-00-00".
[[nodiscard]] bool IsKnownMAC(std::string_view mac);

// The locally administered bit (0x02 of the first byte) of a MAC text such as "02-..." or
// "DA:..."; false for a text that does not start with two hexadecimal digits.
[[nodiscard]] bool IsLocallyAdministeredMAC(std::string_view mac);

[[nodiscard]] TDeviceIdentity IdentifyDevice(const model::TNetObject& device);

// The identity the device would have without its MAC: address and name. A device first seen
// without a MAC is found again by this key when a later scan learns its MAC.
[[nodiscard]] std::string AddressNameKey(const model::TNetObject& device);

} // namespace ostrel::inventory
