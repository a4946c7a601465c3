#include "platform/linux/local/LocalAccountReader.h"

#include "core/os/StatusCodes.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/local/LocalFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <utmp.h>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kNotSupported;
constexpr std::uint32_t kUserNotFound = 2221;
constexpr std::uint32_t kGroupNotFound = 2220;
constexpr std::uint32_t kSidTypeUser = 1;
constexpr std::uint32_t kSidTypeAlias = 4;

// getpwent_r and getgrent_r walk one cursor per process that every caller shares; readers on
// other threads must not move it under our feet.
std::mutex& UserDatabaseLock() {
  static std::mutex lock;
  return lock;
}

// A user's name, primary group and GECOS text: what the readers keep of a passwd entry.
struct TUserEntry {
  std::string Name;
  std::uint32_t Uid = 0;
  std::uint32_t Gid = 0;
  std::string Gecos;
};

struct TGroupEntry {
  std::string Name;
  std::uint32_t Gid = 0;
  std::vector<std::string> Members;
};

// Walks one database (passwd or group) from its start, with a buffer that grows while an entry
// does not fit, and keeps what `keep` makes of each entry.
template <typename TEntry, typename TItem, typename TNext, typename TKeep>
std::vector<TItem> ReadDatabase(void (*rewind)(), void (*close)(), TNext next, TKeep keep) {
  std::vector<TItem> items;
  const std::lock_guard guard(UserDatabaseLock());
  rewind();
  std::vector<char> buffer(16384);
  for (int growths = 0; growths < 8;) {
    TEntry entry{};
    TEntry* found = nullptr;
    const int error = next(&entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE) {
      buffer.resize(buffer.size() * 4);
      ++growths;
      continue;
    }
    if (error != 0 || found == nullptr)
      break;
    items.push_back(keep(*found));
  }
  close();
  return items;
}

std::vector<TUserEntry> ReadUsers() {
  return ReadDatabase<passwd, TUserEntry>(
      ::setpwent, ::endpwent, ::getpwent_r, [](const passwd& entry) {
        return TUserEntry{entry.pw_name, entry.pw_uid, entry.pw_gid,
                          entry.pw_gecos != nullptr ? entry.pw_gecos : ""};
      });
}

std::vector<TGroupEntry> ReadGroups() {
  return ReadDatabase<group, TGroupEntry>(
      ::setgrent, ::endgrent, ::getgrent_r, [](const group& entry) {
        TGroupEntry item{entry.gr_name, entry.gr_gid, {}};
        for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
          item.Members.emplace_back(*member);
        return item;
      });
}

std::optional<TUserEntry> FindUser(const std::string& name) {
  std::vector<char> buffer(16384);
  for (int round = 0; round < 4; ++round) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (error != 0 || found == nullptr)
      return std::nullopt;
    return TUserEntry{found->pw_name, found->pw_uid, found->pw_gid, {}};
  }
  return std::nullopt;
}

// The time of the user's last logon from the lastlog file (one record per uid), or 0.
model::TDateTime LastLogonOf(int lastlog, std::uint32_t uid) {
  if (lastlog < 0)
    return {};
  struct lastlog record {};
  const auto offset = static_cast<off_t>(uid) * static_cast<off_t>(sizeof record);
  if (::pread(lastlog, &record, sizeof record, offset) != static_cast<ssize_t>(sizeof record) ||
      record.ll_time <= 0)
    return {};
  return model::TDateTime::FromTimePoint(std::chrono::system_clock::time_point(
      std::chrono::seconds(static_cast<std::int64_t>(record.ll_time))));
}

} // namespace

std::uint32_t TLocalAccountReader::GetUsers(const std::string& host,
                                            std::vector<os::TUserInfo>& users) {
  users.clear();
  if (!host.empty())
    return kNotSupported;
  const std::string domain = LocalHostName();
  const TFileDescriptor lastlog(::open(FLastlogPath.c_str(), O_RDONLY | O_CLOEXEC));
  for (const auto& entry : ReadUsers()) {
    os::TUserInfo user;
    user.Name = entry.Name;
    user.FullName = entry.Gecos.substr(0, entry.Gecos.find(','));
    user.Sid = "uid=" + std::to_string(entry.Uid);
    user.Domain = domain;
    user.SidType = kSidTypeUser;
    user.LastLogon = LastLogonOf(lastlog.Get(), entry.Uid);
    users.push_back(std::move(user));
  }
  return 0;
}

std::uint32_t TLocalAccountReader::GetLocalGroups(const std::string& host,
                                                  std::vector<os::TGroupInfo>& groups) {
  groups.clear();
  if (!host.empty())
    return kNotSupported;
  const std::string domain = LocalHostName();
  for (const auto& entry : ReadGroups()) {
    os::TGroupInfo item;
    item.Name = entry.Name;
    item.Sid = "gid=" + std::to_string(entry.Gid);
    item.Domain = domain;
    item.SidType = kSidTypeAlias;
    groups.push_back(std::move(item));
  }
  return 0;
}

std::uint32_t TLocalAccountReader::GetGlobalGroups(const std::string& host,
                                                   std::vector<os::TGroupInfo>& groups) {
  groups.clear();
  return host.empty() ? 0 : kNotSupported;
}

std::uint32_t TLocalAccountReader::GetUserLocalGroups(const std::string& host,
                                                      const std::string& user,
                                                      std::vector<std::string>& groups) {
  groups.clear();
  if (!host.empty())
    return kNotSupported;
  const auto entry = FindUser(user);
  if (!entry)
    return kUserNotFound;
  std::vector<gid_t> ids(64);
  bool listed = false;
  for (int round = 0; round < 4 && !listed; ++round) {
    int count = static_cast<int>(ids.size());
    listed = ::getgrouplist(entry->Name.c_str(), entry->Gid, ids.data(), &count) >= 0;
    ids.resize(static_cast<std::size_t>(
        listed ? count : std::max(count, static_cast<int>(ids.size()) * 2)));
  }
  if (!listed)
    ids.clear();
  // The primary group first, whatever order the database gave.
  std::erase(ids, entry->Gid);
  ids.insert(ids.begin(), entry->Gid);
  for (const gid_t id : ids) {
    std::string name = GroupNameOfGid(id).value_or(std::to_string(id));
    if (std::find(groups.begin(), groups.end(), name) == groups.end())
      groups.push_back(std::move(name));
  }
  return 0;
}

std::uint32_t TLocalAccountReader::GetUserGlobalGroups(const std::string& host,
                                                       const std::string& user,
                                                       std::vector<std::string>& groups) {
  static_cast<void>(user);
  groups.clear();
  return host.empty() ? 0 : kNotSupported;
}

std::uint32_t TLocalAccountReader::GetLocalGroupUsers(const std::string& host,
                                                      const std::string& groupName,
                                                      std::vector<std::string>& members) {
  members.clear();
  if (!host.empty())
    return kNotSupported;
  const auto groups = ReadGroups();
  const auto found = std::find_if(groups.begin(), groups.end(), [&](const TGroupEntry& entry) {
    return entry.Name == groupName;
  });
  if (found == groups.end())
    return kGroupNotFound;
  std::vector<std::string> names = found->Members;
  for (const auto& user : ReadUsers())
    if (user.Gid == found->Gid && std::find(names.begin(), names.end(), user.Name) == names.end())
      names.push_back(user.Name);
  const std::string domain = LocalHostName();
  for (const auto& name : names)
    members.push_back(domain + "\\" + name);
  return 0;
}

std::uint32_t TLocalAccountReader::GetGlobalGroupUsers(const std::string& host,
                                                       const std::string& group,
                                                       std::vector<std::string>& members) {
  static_cast<void>(group);
  members.clear();
  return host.empty() ? kGroupNotFound : kNotSupported;
}

} // namespace ostrel::platform::linux_os
