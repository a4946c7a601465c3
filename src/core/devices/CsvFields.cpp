#include "core/devices/CsvFields.h"

#include "core/text/Utf8.h"

#include <cstddef>

namespace ostrel::devices {
namespace {

bool SameTextAscii(std::string_view left, std::string_view right) {
  if (left.size() != right.size())
    return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(left[i]) != lower(right[i]))
      return false;
  }
  return true;
}

std::vector<std::string_view> SplitPlain(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    if (end == std::string_view::npos) {
      // A text that ends with a separator has no further (empty) field.
      if (start < line.size() || fields.empty())
        fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

bool IsLineBreak(char c) {
  return c == '\r' || c == '\n';
}

// Returns the position after the closing quote when a quoted field starts at pos, or npos.
std::size_t FindQuotedEnd(std::string_view text, std::size_t pos, char separator) {
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    if (text[i] != '"')
      continue;
    if (i + 1 < text.size() && text[i + 1] == '"') {
      ++i;
      continue;
    }
    if (i + 1 == text.size() || text[i + 1] == separator || IsLineBreak(text[i + 1]))
      return i + 1;
    return std::string_view::npos;
  }
  return std::string_view::npos;
}

std::string Unquote(std::string_view quoted) {
  std::string value;
  value.reserve(quoted.size());
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    value += quoted[i];
    if (quoted[i] == '"')
      ++i;
  }
  return value;
}

} // namespace

int FindFieldIndex(std::string_view header, std::string_view name, char separator) {
  const auto fields = SplitPlain(header, separator);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (SameTextAscii(fields[i], name))
      return static_cast<int>(i);
  }
  return -1;
}

int FindFieldIndexAny(std::string_view header, const std::vector<std::string>& names,
                      char separator) {
  for (const auto& name : names) {
    const int index = FindFieldIndex(header, name, separator);
    if (index >= 0)
      return index;
  }
  return -1;
}

std::string GetField(std::string_view line, int index, char separator) {
  if (index < 0)
    return {};
  const auto fields = SplitPlain(line, separator);
  if (static_cast<std::size_t>(index) >= fields.size())
    return {};
  return std::string(fields[static_cast<std::size_t>(index)]);
}

std::string QuoteField(std::string_view value, char separator) {
  if (value.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos)
    return std::string(value);
  std::string quoted = "\"";
  for (const char c : value) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  quoted += '"';
  return quoted;
}

namespace {

bool IsFormulaStart(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// An optional sign, digits, an optional decimal point with digits: what a spreadsheet reads as a
// number, never as a formula.
bool IsPlainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    ++i;
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      ++i;
      ++digits;
    }
  }
  return digits > 0 && i == text.size();
}

} // namespace

bool NeedsFormulaGuard(std::string_view value) {
  const std::size_t first = value.find_first_not_of('\'');
  if (first == std::string_view::npos || !IsFormulaStart(value[first]))
    return false;
  // Apostrophes in front: the value is guarded so that the reader keeps them.
  return first > 0 || !IsPlainNumber(value);
}

std::string GuardFormula(std::string_view value) {
  return NeedsFormulaGuard(value) ? "'" + std::string(value) : std::string(value);
}

std::string UnguardFormula(std::string value) {
  if (!value.empty() && value.front() == '\'' && NeedsFormulaGuard(value))
    value.erase(0, 1);
  return value;
}

std::string SpreadsheetCell(std::string_view value, char separator) {
  return QuoteField(GuardFormula(text::ValidUtf8(value)), separator);
}

std::string TCsvField::Text() const {
  return Quoted ? Unquote(Raw) : std::string(Raw);
}

void TCsvReader::SkipLineBreak() {
  if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n')
    ++FPos;
  ++FPos;
}

TCsvField TCsvReader::ReadField() {
  std::size_t end = std::string_view::npos;
  if (FText[FPos] == '"')
    end = FindQuotedEnd(FText, FPos, FSeparator);
  TCsvField field;
  if (end != std::string_view::npos) {
    field = {FText.substr(FPos, end - FPos), true};
  } else {
    end = FPos;
    while (end < FText.size() && FText[end] != FSeparator && !IsLineBreak(FText[end]))
      ++end;
    field = {FText.substr(FPos, end - FPos), false};
  }
  FPos = end;
  return field;
}

std::vector<std::vector<std::string>> SplitRecords(std::string_view text, char separator) {
  std::vector<std::vector<std::string>> records;
  TCsvReader reader(text, separator);
  std::vector<std::string> fields;
  while (reader.NextRecord(
      [&fields](std::size_t, const TCsvField& field) { fields.push_back(field.Text()); })) {
    records.push_back(std::move(fields));
    fields.clear();
  }
  return records;
}

} // namespace ostrel::devices
