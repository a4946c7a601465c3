#pragma once

#include "core/explorer/PageTables.h"

#include <iosfwd>
#include <optional>
#include <string_view>

namespace ostrel::cli {

enum class TPageFormat { Table, Csv, Json };

// "table", "csv" or "json"; none for any other text.
[[nodiscard]] std::optional<TPageFormat> PageFormatFromText(std::string_view text);

// Prints an explorer page: a text table padded with blanks (controls shown as "?"), the export
// file's text (captions, ";", CR LF), or a JSON array with one object per row keyed by the
// column captions.
void PrintPageTable(std::ostream& out, const explorer::TPageTable& table, TPageFormat format);

} // namespace ostrel::cli
