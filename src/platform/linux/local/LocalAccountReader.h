#pragma once

#include "core/os/AccountReader.h"

#include <string>

namespace ostrel::platform::linux_os {

// The accounts of this machine from its user database (the passwd and group databases through
// NSS, so LDAP or SSSD accounts are included). Password fields are never read. Linux has no SIDs:
// `Sid` is "uid=N" for users and "gid=N" for groups, `SidType` 1 (user) for users and 4 (alias,
// as Windows calls its local groups) for groups, `Domain` this machine's host name. `FullName` is
// the first field of the GECOS text; `LastLogon` comes from the lastlog file when it is readable
// (0 when the user never logged on); `Expiration`, `LogonCount` and `Flags` are not known (0).
// Linux has local groups only: the global group calls succeed with nothing.
class TLocalAccountReader final : public os::IAccountReader {
public:
  explicit TLocalAccountReader(std::string lastlogPath = "/var/log/lastlog")
      : FLastlogPath(std::move(lastlogPath)) {}

  // Each call returns 50 for a non-empty host.
  std::uint32_t GetUsers(const std::string& host, std::vector<os::TUserInfo>& users) override;
  std::uint32_t GetLocalGroups(const std::string& host,
                               std::vector<os::TGroupInfo>& groups) override;
  std::uint32_t GetGlobalGroups(const std::string& host,
                                std::vector<os::TGroupInfo>& groups) override;
  // The primary group first, then the supplementary ones; 2221 for an unknown user.
  std::uint32_t GetUserLocalGroups(const std::string& host, const std::string& user,
                                   std::vector<std::string>& groups) override;
  std::uint32_t GetUserGlobalGroups(const std::string& host, const std::string& user,
                                    std::vector<std::string>& groups) override;
  // The listed members and the users whose primary group it is, each "HOST\name"; 2220 for an
  // unknown group.
  std::uint32_t GetLocalGroupUsers(const std::string& host, const std::string& group,
                                   std::vector<std::string>& members) override;
  std::uint32_t GetGlobalGroupUsers(const std::string& host, const std::string& group,
                                    std::vector<std::string>& members) override;

private:
  std::string FLastlogPath;
};

} // namespace ostrel::platform::linux_os
