#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::test {

// The value of a property of the object being tested; empty when the object has none.
using TWqlProperty = std::function<std::optional<std::string>(const std::string& name)>;

// The WHERE condition of a WQL statement, as test servers evaluate it: comparisons of a
// property with a literal ('text' with backslash escapes, a number, True/False) by =, <>, !=,
// <, >, <=, >= and LIKE (% _ [x]), joined by AND, OR, NOT and parentheses. Strings compare
// without regard to case; numbers as numbers. Raises std::invalid_argument for a condition it
// cannot read.
class TWqlTestFilter {
public:
  explicit TWqlTestFilter(std::string_view condition);
  [[nodiscard]] bool Matches(const TWqlProperty& property) const;

private:
  std::string FCondition;
};

// The condition after " where " of a statement (any case); empty when there is none.
[[nodiscard]] std::string WqlWhereClause(std::string_view wql);

} // namespace ostrel::test
