#pragma once

#include "core/devices/DeviceList.h"
#include "core/discovery/NetworkWorkgroup.h"
#include "core/os/Resolver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

inline constexpr std::string_view kNeighborhoodScanStatus =
    "Performing Network Neighborhood scan...";
// "Network Neighborhood scan finished (%s)" with the scan duration text.
[[nodiscard]] std::string NeighborhoodScanFinishedText(std::int64_t milliseconds);

// The IPv4 addresses of a name (empty when it does not resolve).
[[nodiscard]] std::vector<net::TIPv4> ResolveIPv4(const std::string& name, os::IResolver& resolver);

// Puts the record once per address into the list and appends the address texts to addresses.
// The record is bare (what a source said of a name) and comes from the network: a record the
// list already holds at the address only gets the fields it lacks, so neither the fields typed
// in nor what a scan found (MAC, OS, serial ...) are ever replaced.
void PutRecordAtAddresses(model::TNetObject record, const std::vector<net::TIPv4>& at,
                          devices::TDeviceList& list, std::vector<std::string>& addresses,
                          const std::function<void(std::int64_t count)>& listChanged);

// Puts a bare record (name, description with ";" made ",", address) for every address of every
// entry into the list, replacing a record of the same address, and returns the address texts in
// that order for the range scan. An entry without addresses is resolved by name; a name that
// does not resolve adds nothing. listChanged gets the list count after each record.
[[nodiscard]] std::vector<std::string>
PutNeighborhoodDevices(const TNetworkWorkgroups& entries, devices::TDeviceList& list,
                       os::IResolver& resolver,
                       const std::function<void(std::int64_t count)>& listChanged = {});

} // namespace ostrel::discovery
