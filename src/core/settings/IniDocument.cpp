#include "core/settings/IniDocument.h"

#include "core/settings/SameText.h"
#include "core/settings/SettingsErrors.h"

#include <algorithm>
#include <fmt/format.h>
#include <unordered_map>
#include <utility>

namespace ostrel::settings {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void CheckStorable(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos ||
      Trim(section) != section || section.empty()) {
    throw ESettingsFile(
        fmt::format("Cannot store the section name '{}' in the settings file", section));
  }
  if (HasLineBreak(key) || key.find('=') != std::string_view::npos || Trim(key) != key ||
      key.empty() || key.front() == '[' || key.front() == ';' || key.front() == '#') {
    throw ESettingsFile(fmt::format(
        "Cannot store the key name '{}' in the settings file section '{}'", key, section));
  }
  if (HasLineBreak(value)) {
    throw ESettingsFile(fmt::format(
        "Cannot store the value of '{}' in the settings file: it contains a line break", key));
  }
}

} // namespace

TIniDocument TIniDocument::Parse(std::string_view text) {
  TIniDocument document;
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  TSection* current = nullptr;
  // Sections by lower-case name while parsing, so that a file of many sections parses in
  // linear time.
  std::unordered_map<std::string, std::size_t> sections;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      const std::string_view name = Trim(trimmed.substr(1, trimmed.size() - 2));
      std::string lower(name);
      std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
      const auto [found, added] = sections.try_emplace(lower, document.FSections.size());
      if (added) {
        document.FSections.push_back(TSection{std::string(name), true, {}});
      }
      current = &document.FSections[found->second];
      continue;
    }
    if (current == nullptr) {
      document.FSections.push_back(TSection{{}, false, {}});
      current = &document.FSections.back();
    }
    const auto equals = line.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, equals));
    if (key.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
      // A run of blank lines and comments is kept as one entry: a file of blank lines costs
      // its text, not an entry per line.
      if (!current->Lines.empty() && !current->Lines.back().IsValue) {
        current->Lines.back().Text += '\n';
        current->Lines.back().Text += line;
      } else {
        current->Lines.push_back(TLine{false, {}, std::string(line)});
      }
    } else {
      current->Lines.push_back(TLine{true, std::string(key), std::string(line.substr(equals + 1))});
    }
  }
  return document;
}

std::string TIniDocument::ToText() const {
  std::string out;
  for (const TSection& section : FSections) {
    if (section.HasHeader) {
      if (!out.empty() && !out.ends_with("\n\n")) {
        out += '\n';
      }
      out += '[';
      out += section.Name;
      out += "]\n";
    }
    for (const TLine& line : section.Lines) {
      if (line.IsValue) {
        out += line.Key;
        out += '=';
      }
      out += line.Text;
      out += '\n';
    }
  }
  return out;
}

const TIniDocument::TSection* TIniDocument::FindSection(std::string_view section) const {
  const auto it = std::find_if(FSections.begin(), FSections.end(), [&](const TSection& s) {
    return s.HasHeader && SameText(s.Name, section);
  });
  return it == FSections.end() ? nullptr : &*it;
}

TIniDocument::TSection* TIniDocument::FindSection(std::string_view section) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

bool TIniDocument::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

bool TIniDocument::ValueExists(std::string_view section, std::string_view key) const {
  return ReadValue(section, key).has_value();
}

std::optional<std::string> TIniDocument::ReadValue(std::string_view section,
                                                   std::string_view key) const {
  const TSection* found = FindSection(section);
  if (found == nullptr) {
    return std::nullopt;
  }
  for (const TLine& line : found->Lines) {
    if (line.IsValue && SameText(line.Key, key)) {
      return line.Text;
    }
  }
  return std::nullopt;
}

std::vector<std::string> TIniDocument::ReadSection(std::string_view section) const {
  std::vector<std::string> lines;
  if (const TSection* found = FindSection(section)) {
    for (const TLine& line : found->Lines) {
      if (line.IsValue) {
        lines.push_back(line.Key + '=' + line.Text);
      }
    }
  }
  return lines;
}

std::vector<std::string> TIniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const TSection& section : FSections) {
    if (section.HasHeader) {
      names.push_back(section.Name);
    }
  }
  return names;
}

bool TIniDocument::WriteValue(std::string_view section, std::string_view key,
                              std::string_view value) {
  CheckStorable(section, key, value);
  TSection* found = FindSection(section);
  if (found == nullptr) {
    FSections.push_back(TSection{std::string(section), true, {}});
    found = &FSections.back();
  }
  auto lastValue = found->Lines.end();
  for (auto it = found->Lines.begin(); it != found->Lines.end(); ++it) {
    if (!it->IsValue) {
      continue;
    }
    if (SameText(it->Key, key)) {
      if (it->Text == value) {
        return false;
      }
      it->Text = std::string(value);
      return true;
    }
    lastValue = it;
  }
  // A new key goes after the last key of the section, before trailing blank lines and comments.
  const auto position = lastValue == found->Lines.end() ? found->Lines.begin() : lastValue + 1;
  found->Lines.insert(position, TLine{true, std::string(key), std::string(value)});
  return true;
}

bool TIniDocument::DeleteSection(std::string_view section) {
  const auto it = std::find_if(FSections.begin(), FSections.end(), [&](const TSection& s) {
    return s.HasHeader && SameText(s.Name, section);
  });
  if (it == FSections.end()) {
    return false;
  }
  FSections.erase(it);
  return true;
}

bool TIniDocument::DeleteValue(std::string_view section, std::string_view key) {
  TSection* found = FindSection(section);
  if (found == nullptr) {
    return false;
  }
  const auto it = std::find_if(found->Lines.begin(), found->Lines.end(), [&](const TLine& line) {
    return line.IsValue && SameText(line.Key, key);
  });
  if (it == found->Lines.end()) {
    return false;
  }
  found->Lines.erase(it);
  return true;
}

} // namespace ostrel::settings
