#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace ostrel::platform::linux_os {

// Account names and full names from the user database (getpwuid_r, getpwnam_r), each looked up
// once per object, failures included. Not thread-safe: one per reading.
class TUserNames {
public:
  // The account's name; empty when no account has this id.
  [[nodiscard]] std::string NameOf(std::uint32_t uid);
  // The account's full name (the first comma field of its GECOS text); empty when it has none or
  // the account is not known.
  [[nodiscard]] std::string FullNameOf(const std::string& name);

private:
  std::map<std::uint32_t, std::string> FNames;
  std::map<std::string, std::string> FFullNames;
};

} // namespace ostrel::platform::linux_os
