#include "support/WqlTestFilter.h"
#include "core/settings/SameText.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace ostrel::test {

namespace {

std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

bool Like(std::string_view text, std::string_view pattern) {
  if (pattern.empty())
    return text.empty();
  if (pattern.front() == '%') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip)
      if (Like(text.substr(skip), pattern.substr(1)))
        return true;
    return false;
  }
  if (text.empty())
    return false;
  std::size_t used = 1;
  bool match = false;
  if (pattern.front() == '[') {
    const std::size_t close = pattern.find(']', 2);
    if (close == std::string_view::npos)
      throw std::invalid_argument("unclosed [ in a LIKE pattern");
    const std::string set = ostrel::settings::AsciiLowerText(pattern.substr(1, close - 1));
    match = set.find(static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())))) !=
            std::string::npos;
    used = close + 1;
  } else {
    match = pattern.front() == '_' || std::tolower(static_cast<unsigned char>(pattern.front())) ==
                                          std::tolower(static_cast<unsigned char>(text.front()));
  }
  return match && Like(text.substr(1), pattern.substr(used));
}

class TParser {
public:
  TParser(std::string_view text, const TWqlProperty& property) : FText(text), FProperty(property) {}

  bool Parse() {
    const bool value = Or();
    Blanks();
    if (FAt != FText.size())
      throw std::invalid_argument("unexpected text in a WQL condition: " +
                                  std::string(FText.substr(FAt)));
    return value;
  }

private:
  void Blanks() {
    while (FAt < FText.size() && FText[FAt] == ' ')
      ++FAt;
  }
  bool Keyword(std::string_view word) {
    Blanks();
    if (FText.size() - FAt < word.size() ||
        ostrel::settings::AsciiLowerText(FText.substr(FAt, word.size())) != word)
      return false;
    const std::size_t end = FAt + word.size();
    if (std::isalpha(static_cast<unsigned char>(word.back())) != 0 && end < FText.size() &&
        (std::isalnum(static_cast<unsigned char>(FText[end])) != 0 || FText[end] == '_'))
      return false;
    FAt = end;
    return true;
  }
  bool Or() {
    bool value = And();
    while (Keyword("or"))
      value = And() || value;
    return value;
  }
  bool And() {
    bool value = Not();
    while (Keyword("and"))
      value = Not() && value;
    return value;
  }
  bool Not() {
    if (Keyword("not"))
      return !Not();
    if (Keyword("(")) {
      const bool value = Or();
      if (!Keyword(")"))
        throw std::invalid_argument("missing ) in a WQL condition");
      return value;
    }
    return Comparison();
  }
  std::string Word() {
    Blanks();
    const std::size_t start = FAt;
    while (FAt < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FAt])) != 0 ||
                                  FText[FAt] == '_' || FText[FAt] == '.' || FText[FAt] == '-'))
      ++FAt;
    if (start == FAt)
      throw std::invalid_argument("a name or number is missing in a WQL condition");
    return std::string(FText.substr(start, FAt - start));
  }
  bool Comparison() {
    const std::string name = Word();
    std::string op;
    for (const char* candidate : {"<=", ">=", "<>", "!=", "=", "<", ">", "like"})
      if (Keyword(candidate)) {
        op = candidate;
        break;
      }
    if (op.empty())
      throw std::invalid_argument("no operator after " + name);
    Blanks();
    std::string literal;
    bool quoted = false;
    if (FAt < FText.size() && (FText[FAt] == '\'' || FText[FAt] == '"')) {
      const char quote = FText[FAt++];
      quoted = true;
      while (true) {
        if (FAt >= FText.size())
          throw std::invalid_argument("unclosed string in a WQL condition");
        char c = FText[FAt++];
        if (c == quote)
          break;
        if (c == '\\') {
          if (FAt >= FText.size())
            throw std::invalid_argument("a lone backslash in a WQL string");
          c = FText[FAt++];
        }
        literal += c;
      }
    } else {
      literal = Word();
    }
    const auto value = FProperty(name);
    if (!value)
      return false;
    if (op == "like")
      return Like(*value, literal);
    const auto left = Number(*value);
    const auto right = quoted ? std::nullopt : Number(literal);
    int order = 0;
    if (left && right)
      order = *left < *right ? -1 : (*left > *right ? 1 : 0);
    else {
      const std::string a = ostrel::settings::AsciiLowerText(*value);
      const std::string b = ostrel::settings::AsciiLowerText(literal);
      order = a < b ? -1 : (a > b ? 1 : 0);
    }
    if (op == "=")
      return order == 0;
    if (op == "<>" || op == "!=")
      return order != 0;
    if (op == "<")
      return order < 0;
    if (op == ">")
      return order > 0;
    if (op == "<=")
      return order <= 0;
    return order >= 0;
  }

  std::string_view FText;
  const TWqlProperty& FProperty;
  std::size_t FAt = 0;
};

} // namespace

TWqlTestFilter::TWqlTestFilter(std::string_view condition) : FCondition(condition) {
  // read once so that a condition the filter cannot read fails at once
  (void)Matches([](const std::string&) { return std::optional<std::string>("0"); });
}

bool TWqlTestFilter::Matches(const TWqlProperty& property) const {
  if (FCondition.empty())
    return true;
  return TParser(FCondition, property).Parse();
}

std::string WqlWhereClause(std::string_view wql) {
  // the first " where " outside quotes
  char quote = 0;
  for (std::size_t i = 0; i + 7 <= wql.size(); ++i) {
    const char c = wql[i];
    if (quote != 0) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == '\'' || c == '"')
      quote = c;
    else if (ostrel::settings::AsciiLowerText(wql.substr(i, 7)) == " where ")
      return std::string(wql.substr(i + 7));
  }
  return {};
}

} // namespace ostrel::test
