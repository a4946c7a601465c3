#pragma once

#include "core/model/NetObject.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::inventory {

// The most bytes the inventory keeps of one text of a device record, and of a note or owner.
// Records come from peers that may send anything; a longer text is cut at a character boundary.
inline constexpr std::size_t kMaxStoredText = 2048;

// Cuts a text to at most `limit` bytes without splitting a UTF-8 sequence.
[[nodiscard]] std::string BoundedText(std::string_view text, std::size_t limit = kMaxStoredText);

// The record with each of its texts bounded.
[[nodiscard]] model::TNetObject BoundedDevice(model::TNetObject device);

// A device record as the inventory stores it: its line of the device-list file, so that the
// stored record and the CSV file hold the same fields in the same form.
[[nodiscard]] std::string StoredRecordText(const model::TNetObject& device);
// The record back; not alive and not modified, as a device read from a file.
[[nodiscard]] model::TNetObject DeviceFromStoredRecord(std::string_view text);
// Many records at once, in one pass of the device-file reader.
[[nodiscard]] std::vector<model::TNetObject>
DevicesFromStoredRecords(const std::vector<std::string_view>& texts);

} // namespace ostrel::inventory
