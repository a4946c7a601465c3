#pragma once

#include "core/model/DateTime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel::discovery {

// Conversions of directory attribute values as LDAP delivers them (text for integers and times,
// raw bytes for SIDs and GUIDs) into the values the device records keep. Pure.

// An Integer8 ("large integer") attribute: a signed 64-bit decimal text. Empty when it is not one.
[[nodiscard]] std::optional<std::int64_t> ReadLargeInteger(std::string_view text);

// A FILETIME count (100 ns since 1601-01-01 UTC, as in lastLogonTimestamp) as a UTC date-time,
// unchanged by any time zone. Empty for 0 and for 0x7FFFFFFFFFFFFFFF ("never") and negative counts.
[[nodiscard]] std::optional<model::TDateTime> FileTimeToDateTime(std::int64_t fileTime);

// A GeneralizedTime ("20240102030405.0Z", whenCreated) as a date-time, taken as written. Empty
// when the text is not one or a part is out of range.
[[nodiscard]] std::optional<model::TDateTime> ReadGeneralizedTime(std::string_view text);

// A binary SID (objectSid) as "S-1-5-21-...". Empty when the bytes are not a SID.
[[nodiscard]] std::optional<std::string> SidToText(std::span<const std::uint8_t> sid);

// A binary GUID (objectGUID: the first three fields little-endian) as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; any other octet string of 16 bytes reads the same way.
// Empty when it is not 16 bytes long.
[[nodiscard]] std::optional<std::string> GuidToText(std::span<const std::uint8_t> guid);

// "MemorySize" in bytes as the device records keep it, in MB: the value must fit a signed 32-bit
// integer, else 0.
[[nodiscard]] std::int64_t MemorySizeToMB(std::string_view text);

} // namespace ostrel::discovery
