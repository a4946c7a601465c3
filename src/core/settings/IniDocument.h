#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::settings {

// The settings file in memory. Section and key names compare without regard to ASCII case,
// sections and keys keep their order, values are kept verbatim (no quoting, no escapes, nothing
// read into a backslash or a comma), comments and blank lines survive a rewrite. Text is UTF-8;
// CR LF and LF line ends are read, LF is written. Where a name occurs twice the first one counts.
class TIniDocument {
public:
  [[nodiscard]] static TIniDocument Parse(std::string_view text);
  [[nodiscard]] std::string ToText() const;

  [[nodiscard]] bool SectionExists(std::string_view section) const;
  [[nodiscard]] bool ValueExists(std::string_view section, std::string_view key) const;
  [[nodiscard]] std::optional<std::string> ReadValue(std::string_view section,
                                                     std::string_view key) const;
  // One "name=value" line per key of the section, in file order.
  [[nodiscard]] std::vector<std::string> ReadSection(std::string_view section) const;
  [[nodiscard]] std::vector<std::string> SectionNames() const;

  // The modifiers return whether the document changed. WriteValue raises ESettingsFile for a
  // name or value that the file cannot hold (a line break, or a key with "=" or outer blanks).
  bool WriteValue(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteSection(std::string_view section);
  bool DeleteValue(std::string_view section, std::string_view key);

private:
  struct TLine {
    bool IsValue = false; // false: a blank line, a comment or text we keep but do not read
    std::string Key;
    std::string Text; // the value, or the whole line
  };
  struct TSection {
    std::string Name;
    bool HasHeader = true; // false only for lines before the first section header
    std::vector<TLine> Lines;
  };

  [[nodiscard]] const TSection* FindSection(std::string_view section) const;
  [[nodiscard]] TSection* FindSection(std::string_view section);

  std::vector<TSection> FSections;
};

} // namespace ostrel::settings
