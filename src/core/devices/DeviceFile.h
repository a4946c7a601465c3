#pragma once

#include "core/Error.h"
#include "core/model/NetObject.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::devices {

// The device-list file: semicolon-separated text, one header line and one line per device, every
// line ended by CR LF. Written as UTF-8 without byte-order mark; read as UTF-8 or UTF-16 with a
// byte-order mark, and without one as UTF-8 when the bytes are valid UTF-8, else as Windows-1252
// (lists saved on the older platform).

inline constexpr std::string_view kDeviceFileHeader =
    "Timestamp;IPv4;IPv6;MAC;NIC;Name;MachineName;Domain;User;OS;InstallDate;Model;Vendor;BIOS;"
    "UUID;IDNumber;CPUCount;CPU;CPUFreq;Memory;Flags;SystemUpTime;RemoteTime;Description;Ports;"
    "Location;Contact;ICMP;ARP;NB;PS";

// A file that cannot be read or written; the message names the file and the system's reason.
class EDeviceFileError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// One device line without its line break. Day counts are written "%1.9f" with a decimal point;
// a text that holds ";", a double quote or a line break is written in double quotes with inner
// quotes doubled (so it cannot shift the fields after it); every other text as it is.
[[nodiscard]] std::string FormatDeviceLine(const model::TNetObject& device);

// The whole file: header and device lines, each ended by CR LF.
[[nodiscard]] std::string FormatDeviceFile(const std::vector<model::TNetObject>& devices);

// Reads the lines of a file's text (UTF-8). The first line is the header; its names are matched
// without regard to case, in any order ("IP Address" and "MAC Address" are accepted too, "IPv4"
// and "MAC" win); other columns are ignored. Every further line (an empty one too) gives a device
// that is not alive and not modified; missing or malformed numbers read as 0, missing or malformed
// probe times as -1.
[[nodiscard]] std::vector<model::TNetObject> ParseDeviceFile(std::string_view text);

// The file's bytes as UTF-8 text, by the byte-order-mark rule above.
[[nodiscard]] std::string DecodeDeviceFileBytes(std::string_view bytes);

// Reads and parses a whole file; raises EDeviceFileError when it cannot be read.
[[nodiscard]] std::vector<model::TNetObject> LoadDeviceFile(const std::filesystem::path& path);

// Writes the file through a temporary file in the same folder that then replaces the target, so
// a failed save leaves the previous file as it was. Raises EDeviceFileError.
void SaveDeviceFile(const std::filesystem::path& path,
                    const std::vector<model::TNetObject>& devices);

} // namespace ostrel::devices
