#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::devices {

// Field routines of separated text lines. Fields are the texts between separators; a text that
// ends without a separator has one more field. Names compare without regard to (ASCII) case.

// 0-based position of the first field equal to name, or -1.
[[nodiscard]] int FindFieldIndex(std::string_view header, std::string_view name, char separator);

// Tries the names in order; the position of the first one present, or -1.
[[nodiscard]] int FindFieldIndexAny(std::string_view header, const std::vector<std::string>& names,
                                    char separator);

// The field at that position, or empty when the position is -1 or beyond the line. No quoting.
[[nodiscard]] std::string GetField(std::string_view line, int index, char separator);

// Device-list files may hold quoted fields: a value that contains the separator, a double quote
// or a line break is written in double quotes with inner quotes doubled. Every other value is
// written as it is, so files of the older unquoted form read the same.
[[nodiscard]] std::string QuoteField(std::string_view value, char separator);

// Splits a whole text into records of fields. A field that starts with a double quote is read as
// quoted when a closing quote follows that ends the field (before a separator, a line break or
// the end); otherwise the field is taken literally, as older files wrote it. Records end at
// CR LF, LF or a lone CR outside quotes; a final line break does not start another record.
[[nodiscard]] std::vector<std::vector<std::string>> SplitRecords(std::string_view text,
                                                                 char separator);

} // namespace ostrel::devices
