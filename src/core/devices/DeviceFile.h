#pragma once

#include "core/Error.h"
#include "core/model/NetObject.h"

#include <cstddef>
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

// The most a device-list file may hold: bytes on disk and devices. A longer file is refused with
// an EDeviceFileError that says so, instead of taking the memory of the machine.
inline constexpr std::size_t kMaxDeviceFileBytes = std::size_t{128} << 20;
inline constexpr std::size_t kMaxDeviceFileDevices = std::size_t{1} << 18;

// A file that cannot be read or written; the message names the file and the system's reason.
class EDeviceFileError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// One device line without its line break. Day counts are written "%1.9f" with a decimal point;
// a text that holds ";", a double quote or a line break is written in double quotes with inner
// quotes doubled (so it cannot shift the fields after it); every other text as it is. A text that
// a spreadsheet would run as a formula gets a leading apostrophe first (GuardFormula, CsvFields.h),
// which the reader removes again; number fields are written as numbers and never guarded.
[[nodiscard]] std::string FormatDeviceLine(const model::TNetObject& device);

// The whole file: header and device lines, each ended by CR LF.
[[nodiscard]] std::string FormatDeviceFile(const std::vector<model::TNetObject>& devices);

// Reads the lines of a file's text (UTF-8). The first line is the header; its names are matched
// without regard to case, in any order ("IP Address" and "MAC Address" are accepted too, "IPv4"
// and "MAC" win); other columns are ignored. Every further line that holds some text gives a
// device that is not alive and not modified; a line of nothing but blanks and separators (an
// empty line too) is skipped. Missing or malformed numbers read as 0, missing or malformed probe
// times as -1. More than maxDevices devices raise EDeviceFileError.
[[nodiscard]] std::vector<model::TNetObject>
ParseDeviceFile(std::string_view text, std::size_t maxDevices = kMaxDeviceFileDevices);

// The file's bytes as UTF-8 text, by the byte-order-mark rule above; always well-formed UTF-8
// (a malformed byte of a file marked UTF-8 becomes U+FFFD).
[[nodiscard]] std::string DecodeDeviceFileBytes(std::string_view bytes);

// Reads and parses a whole file; raises EDeviceFileError when it cannot be read or is longer
// than kMaxDeviceFileBytes.
[[nodiscard]] std::vector<model::TNetObject> LoadDeviceFile(const std::filesystem::path& path);

// Writes the file through a hidden temporary file in the same folder that then replaces the
// target (io::ReplaceFile): a failed save leaves the previous file as it was and no temporary
// file; the folder is flushed; a symbolic link is followed to its target; the file keeps its
// owner, group and mode. Raises EDeviceFileError.
void SaveDeviceFile(const std::filesystem::path& path,
                    const std::vector<model::TNetObject>& devices);

} // namespace ostrel::devices
