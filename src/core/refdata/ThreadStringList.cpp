#include "core/refdata/ThreadStringList.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ostrel::refdata {

namespace {

using TGuard = std::lock_guard<std::mutex>;

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr char kQuote = '"';
constexpr char kComma = ',';

char FoldCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size())
    return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (FoldCase(left[i]) != FoldCase(right[i]))
      return false;
  }
  return true;
}

// Characters that end an unquoted item of comma text (besides the comma).
bool IsBlank(char c) {
  return c > '\0' && static_cast<unsigned char>(c) <= ' ';
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const char c = text[position];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, position - start));
      ++position;
      if (c == '\r' && position < text.size() && text[position] == '\n')
        ++position;
      start = position;
    } else {
      ++position;
    }
  }
  if (start < text.size())
    lines.emplace_back(text.substr(start));
  return lines;
}

std::string QuoteForCommaText(const std::string& line) {
  bool needsQuotes = false;
  for (const char c : line) {
    if (c == kQuote || c == kComma || IsBlank(c)) {
      needsQuotes = true;
      break;
    }
  }
  if (!needsQuotes)
    return line;
  std::string quoted(1, kQuote);
  for (const char c : line) {
    quoted += c;
    if (c == kQuote)
      quoted += kQuote;
  }
  quoted += kQuote;
  return quoted;
}

std::vector<std::string> ParseCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t position = 0;
  const auto skipBlanks = [&] {
    while (position < text.size() && IsBlank(text[position]))
      ++position;
  };
  skipBlanks();
  while (position < text.size()) {
    std::string item;
    if (text[position] == kQuote) {
      ++position;
      while (position < text.size()) {
        if (text[position] == kQuote) {
          if (position + 1 < text.size() && text[position + 1] == kQuote) {
            item += kQuote;
            position += 2;
            continue;
          }
          ++position;
          break;
        }
        item += text[position++];
      }
    } else {
      const std::size_t start = position;
      while (position < text.size() && text[position] != kComma && !IsBlank(text[position]))
        ++position;
      item.assign(text.substr(start, position - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (position < text.size() && text[position] == kComma) {
      ++position;
      if (position == text.size())
        items.emplace_back(); // a trailing comma ends in one more, empty, item
      skipBlanks();
    }
  }
  return items;
}

std::string_view NameOf(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
}

std::string_view ValueOf(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

[[noreturn]] void ThrowIndexError(std::size_t index) {
  throw EStringListError(fmt::format("List index out of bounds ({})", index));
}

} // namespace

void TThreadStringList::Lock() {
  FLock.lock();
}

void TThreadStringList::Unlock() {
  FLock.unlock();
}

std::vector<std::string>& TThreadStringList::StringList() {
  return FData;
}

void TThreadStringList::Add(std::string value) {
  const TGuard guard(FLock);
  FData.push_back(std::move(value));
}

void TThreadStringList::AddStrings(const std::vector<std::string>& values) {
  const TGuard guard(FLock);
  FData.insert(FData.end(), values.begin(), values.end());
}

void TThreadStringList::AddStrings(const TThreadStringList& values) {
  AddStrings(values.Lines());
}

void TThreadStringList::Delete(std::size_t index) {
  const TGuard guard(FLock);
  if (index >= FData.size())
    ThrowIndexError(index);
  FData.erase(FData.begin() + static_cast<std::ptrdiff_t>(index));
}

void TThreadStringList::DeleteLast() {
  const TGuard guard(FLock);
  if (!FData.empty())
    FData.pop_back();
}

void TThreadStringList::Clear() {
  const TGuard guard(FLock);
  FData.clear();
}

std::string TThreadStringList::Get(std::size_t index) const {
  const TGuard guard(FLock);
  if (index >= FData.size())
    ThrowIndexError(index);
  return FData[index];
}

std::string TThreadStringList::GetLast() const {
  const TGuard guard(FLock);
  return FData.empty() ? std::string() : FData.back();
}

std::string TThreadStringList::GetName(std::size_t index) const {
  const TGuard guard(FLock);
  if (index >= FData.size())
    ThrowIndexError(index);
  return std::string(NameOf(FData[index]));
}

std::string TThreadStringList::GetValue(std::size_t index) const {
  const TGuard guard(FLock);
  if (index >= FData.size())
    ThrowIndexError(index);
  return std::string(ValueOf(FData[index]));
}

std::string TThreadStringList::GetValue(std::string_view name) const {
  // A name holding "=" can never equal the part before a line's first "=".
  if (name.find('=') != std::string_view::npos)
    return {};
  const TGuard guard(FLock);
  for (const auto& line : FData) {
    if (line.size() > name.size() && line[name.size()] == '=' &&
        EqualIgnoringCase(std::string_view(line).substr(0, name.size()), name))
      return line.substr(name.size() + 1);
  }
  return {};
}

std::size_t TThreadStringList::Count() const {
  const TGuard guard(FLock);
  return FData.size();
}

std::vector<std::string> TThreadStringList::Lines() const {
  const TGuard guard(FLock);
  return FData;
}

void TThreadStringList::LoadFromStream(std::istream& stream) {
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad())
    throw EStringListError("Cannot read the list's stream");
  std::string_view view(text);
  if (view.substr(0, kUtf8Bom.size()) == kUtf8Bom)
    view.remove_prefix(kUtf8Bom.size());
  SetText(view);
}

void TThreadStringList::LoadFromFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw EStringListError(
        fmt::format("Cannot open file \"{}\". {}", path.string(), std::strerror(errno)));
  LoadFromStream(file);
}

void TThreadStringList::SaveToStream(std::ostream& stream) const {
  stream << GetText();
  if (!stream)
    throw EStringListError("Cannot write the list's stream");
}

void TThreadStringList::SaveToFile(const std::filesystem::path& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file)
    throw EStringListError(
        fmt::format("Cannot create file \"{}\". {}", path.string(), std::strerror(errno)));
  SaveToStream(file);
  file.close();
  if (!file)
    throw EStringListError(fmt::format("Cannot write file \"{}\"", path.string()));
}

void TThreadStringList::LoadFromDelimitedString(std::string_view value, char delimiter) {
  std::vector<std::string> parts;
  if (!value.empty()) {
    std::size_t start = 0;
    while (true) {
      const auto end = value.find(delimiter, start);
      parts.emplace_back(value.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos)
        break;
      start = end + 1;
    }
  }
  const TGuard guard(FLock);
  FData = std::move(parts);
}

void TThreadStringList::LoadFromStrings(const std::vector<std::string>& values) {
  const TGuard guard(FLock);
  FData = values;
}

void TThreadStringList::LoadFromStrings(const TThreadStringList& values) {
  LoadFromStrings(values.Lines());
}

std::string TThreadStringList::GetText() const {
  const TGuard guard(FLock);
  std::string text;
  for (const auto& line : FData) {
    text += line;
    text += kLineBreak;
  }
  return text;
}

void TThreadStringList::SetText(std::string_view text) {
  auto lines = SplitLines(text);
  const TGuard guard(FLock);
  FData = std::move(lines);
}

std::string TThreadStringList::GetCommaText() const {
  const TGuard guard(FLock);
  // A single empty line must stay distinguishable from an empty list.
  if (FData.size() == 1 && FData.front().empty())
    return std::string(2, kQuote);
  std::string text;
  for (std::size_t i = 0; i < FData.size(); ++i) {
    if (i > 0)
      text += kComma;
    text += QuoteForCommaText(FData[i]);
  }
  return text;
}

void TThreadStringList::SetCommaText(std::string_view text) {
  auto items = ParseCommaText(text);
  const TGuard guard(FLock);
  FData = std::move(items);
}

} // namespace ostrel::refdata
