#include "platform/linux/journal/UserDatabase.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace ostrel::platform::linux_os {

namespace {

std::vector<char> PasswdBuffer() {
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  return std::vector<char>(size > 0 ? static_cast<std::size_t>(size) : 16384);
}

} // namespace

std::string TUserNames::NameOf(std::uint32_t uid) {
  if (const auto found = FNames.find(uid); found != FNames.end())
    return found->second;
  auto buffer = PasswdBuffer();
  passwd entry{};
  passwd* result = nullptr;
  std::string name;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr)
    name = result->pw_name;
  FNames.emplace(uid, name);
  return name;
}

std::string TUserNames::FullNameOf(const std::string& name) {
  if (const auto found = FFullNames.find(name); found != FFullNames.end())
    return found->second;
  auto buffer = PasswdBuffer();
  passwd entry{};
  passwd* result = nullptr;
  std::string fullName;
  if (!name.empty() &&
      getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
      result != nullptr && result->pw_gecos != nullptr) {
    fullName = result->pw_gecos;
    fullName = fullName.substr(0, fullName.find(','));
  }
  FFullNames.emplace(name, fullName);
  return fullName;
}

} // namespace ostrel::platform::linux_os
