#pragma once

#include "core/model/NetObject.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::remote {

// Platform ids of the server and workstation information.
inline constexpr std::uint32_t kPlatformIdDos = 300;
inline constexpr std::uint32_t kPlatformIdOs2 = 400;
inline constexpr std::uint32_t kPlatformIdNt = 500;
inline constexpr std::uint32_t kPlatformIdOsf = 600;
inline constexpr std::uint32_t kPlatformIdVms = 700;

// Server-type bits that decide the OS name.
inline constexpr std::uint32_t kServerTypeServerNt = 0x8000;
inline constexpr std::uint32_t kServerTypeXenix = 0x0800;

// The host text by which a device is reached: with preferName false the first item of
// IPv4Address, else MachineName; with preferName true the other way round. Each falls back to
// the other when empty.
[[nodiscard]] std::string GetNetObjectHost(const model::TNetObject& device, bool preferName);

// The server name of the network-management calls: "\\" in front of a text without one; a blank
// text is the local machine, "\\.".
[[nodiscard]] std::string ServerNameOf(std::string_view host);

// The OS name for a platform id, version and server-type bits ("Windows 7", "Windows Server
// 2012 R2", "Unix/Linux" ...); empty for an unknown platform. The Unix/Xenix server bit wins
// over the version: Samba claims a Windows version but is no Windows. A build number (0 when
// unknown) tells the releases of version 10.0 apart: Windows 11 from build 22000, Windows Server
// 2019, 2022 and 2025 from builds 17763, 20348 and 26100.
[[nodiscard]] std::string GetOSNameFromVersion(std::uint32_t platformId, std::uint32_t major,
                                               std::uint32_t minor, std::uint32_t serverType,
                                               std::uint32_t build = 0);

// Shortens an OS text: "Microsoft Windows 7 Professional Service Pack 1" gives
// "Windows 7 Pro SP1".
[[nodiscard]] std::string ShortenOSName(std::string_view text);

// Shortens a processor name: "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz" gives
// "Intel Core i7-8700 3.20GHz".
[[nodiscard]] std::string CleanCPUName(std::string_view text);

// Replaces every occurrence of find, ignoring ASCII case, left to right, without rescanning
// replaced text. An empty find changes nothing.
[[nodiscard]] std::string ReplaceTextIgnoringCase(std::string_view text, std::string_view find,
                                                  std::string_view replace);

// Leading and trailing blanks (and other characters up to U+0020) removed.
[[nodiscard]] std::string TrimText(std::string_view text);

} // namespace ostrel::remote
