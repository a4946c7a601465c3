#include "platform/linux/local/LocalFiles.h"

#include "platform/linux/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace ostrel::platform::linux_os {

bool ReadWholeFile(const std::string& path, std::string& text) {
  text.clear();
  const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsValid())
    return false;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      text.clear();
      return false;
    }
    if (got == 0)
      return true;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

namespace {

// getpwuid_r and getgrgid_r with a buffer that grows while the entry does not fit.
template <typename TEntry, typename TLookup>
std::optional<std::string> LookUpName(std::uint32_t id, TLookup lookup) {
  std::vector<char> buffer(1024);
  for (int round = 0; round < 8; ++round) {
    TEntry entry{};
    TEntry* found = nullptr;
    const int error = lookup(id, &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (error != 0 || found == nullptr)
      return std::nullopt;
    if constexpr (std::is_same_v<TEntry, passwd>)
      return std::string(found->pw_name);
    else
      return std::string(found->gr_name);
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> UserNameOfUid(std::uint32_t uid) {
  return LookUpName<passwd>(
      uid, [](std::uint32_t id, passwd* entry, char* buffer, std::size_t size, passwd** found) {
        return ::getpwuid_r(id, entry, buffer, size, found);
      });
}

std::optional<std::string> GroupNameOfGid(std::uint32_t gid) {
  return LookUpName<group>(
      gid, [](std::uint32_t id, group* entry, char* buffer, std::size_t size, group** found) {
        return ::getgrgid_r(id, entry, buffer, size, found);
      });
}

std::string LocalHostName() {
  utsname names{};
  if (::uname(&names) != 0)
    return {};
  return names.nodename;
}

} // namespace ostrel::platform::linux_os
