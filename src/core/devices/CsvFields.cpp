#include "core/devices/CsvFields.h"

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

std::vector<std::vector<std::string>> SplitRecords(std::string_view text, char separator) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // At the start of a field.
    std::size_t end = std::string_view::npos;
    if (text[pos] == '"')
      end = FindQuotedEnd(text, pos, separator);
    if (end != std::string_view::npos) {
      fields.push_back(Unquote(text.substr(pos, end - pos)));
    } else {
      end = pos;
      while (end < text.size() && text[end] != separator && !IsLineBreak(text[end]))
        ++end;
      fields.emplace_back(text.substr(pos, end - pos));
    }
    pos = end;
    if (pos >= text.size())
      break;
    if (text[pos] == separator) {
      ++pos;
      // A separator at the very end of a line ends the line's fields.
      if (pos >= text.size() || IsLineBreak(text[pos])) {
        if (pos >= text.size())
          break;
      } else {
        continue;
      }
    }
    // Line break.
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
      ++pos;
    ++pos;
    records.push_back(std::move(fields));
    fields.clear();
    // An empty line is a record with one empty field, as a plain split gives.
    while (pos < text.size() && IsLineBreak(text[pos])) {
      if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        ++pos;
      ++pos;
      records.push_back({std::string()});
    }
  }
  if (!fields.empty())
    records.push_back(std::move(fields));
  return records;
}

} // namespace ostrel::devices
