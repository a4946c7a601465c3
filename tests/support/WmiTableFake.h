#pragma once

#include "core/os/Wmi.h"
#include "support/WqlTestFilter.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::test {

// WMI of a made-up host for core tests: classes of objects answering "select ... from CLASS
// [where CONDITION]" (every property of the matching objects; the condition as TWqlTestFilter
// reads it) and class names. Answers come in reverse order when asked, so readers cannot rely on
// the host's order. Keeps every statement and the largest answer.
struct TWmiTable {
  std::map<std::string, os::TInstances> Classes; // class name (any case) -> objects
  bool Reverse = false;
  bool Denied = false;      // connecting raises EWmiAccessDenied
  bool Unreachable = false; // connecting raises EWmiError
  // Users the host accepts ("" the caller's own rights); every user when not set.
  std::optional<std::set<std::string>> AcceptedUsers;
  std::vector<std::string> Statements;
  std::vector<std::string> Users; // the user of each connection attempt
  std::size_t LargestAnswer = 0;

  static std::string Lower(std::string text) {
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  // `held`: the caller receives the whole answer at once (not streamed).
  os::TInstances Answer(const std::string& wql, bool held = true) {
    Statements.push_back(wql);
    const std::string lower = Lower(wql);
    std::string className = wql;
    if (lower.starts_with("select ")) {
      const std::size_t from = lower.find(" from ");
      if (from == std::string::npos)
        throw os::EWmiError("Invalid query");
      className = wql.substr(from + 6);
      className = className.substr(0, className.find(' '));
    }
    const auto found = std::find_if(Classes.begin(), Classes.end(), [&](const auto& entry) {
      return Lower(entry.first) == Lower(className);
    });
    if (found == Classes.end())
      throw os::EWmiError("Invalid class");
    const TWqlTestFilter filter(WqlWhereClause(wql));
    os::TInstances answer;
    for (const auto& object : found->second) {
      const bool matches =
          filter.Matches([&](const std::string& name) -> std::optional<std::string> {
            for (const auto& property : object)
              if (Lower(property.Name) == Lower(name))
                return property.Value;
            return std::nullopt;
          });
      if (matches)
        answer.push_back(object);
    }
    if (Reverse)
      std::reverse(answer.begin(), answer.end());
    if (held)
      LargestAnswer = std::max(LargestAnswer, answer.size());
    return answer;
  }
};

class TWmiTableServices final : public os::IWmiServices {
public:
  explicit TWmiTableServices(TWmiTable& table) : FTable(table) {}
  os::TInstances ExecQuery(const std::string& wql) override { return FTable.Answer(wql); }
  // Streams without ever holding more than one batch beyond the table itself.
  void ExecQueryEach(const std::string& wql, std::size_t batch,
                     const os::TInstanceSink& sink) override {
    os::TInstances all = FTable.Answer(wql, false);
    os::TInstances part;
    for (auto& object : all) {
      part.push_back(std::move(object));
      if (part.size() == batch && !sink(std::exchange(part, {})))
        return;
    }
    if (!part.empty())
      (void)sink(std::move(part));
  }
  os::TInstances InstancesOf(const std::string& className) override {
    return FTable.Answer(className);
  }
  os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                     const std::string& method,
                                     const std::vector<os::TMethodArgument>&) override {
    throw os::EWmiError("no method " + method + " here");
  }

private:
  TWmiTable& FTable;
};

class TWmiTableLocator final : public os::IWmiLocator {
public:
  explicit TWmiTableLocator(TWmiTable& table) : FTable(table) {}
  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string&, const std::string& user,
                                                  const std::string&, const std::string&) override {
    FTable.Users.push_back(user);
    if (FTable.Denied || (FTable.AcceptedUsers && !FTable.AcceptedUsers->contains(user)))
      throw os::EWmiAccessDenied("access denied");
    if (FTable.Unreachable)
      throw os::EWmiError("no answer");
    return std::make_unique<TWmiTableServices>(FTable);
  }

private:
  TWmiTable& FTable;
};

} // namespace ostrel::test
