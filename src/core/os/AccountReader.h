#pragma once

#include "core/model/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

// One user account of a machine.
struct TUserInfo {
  std::string Name;
  std::string Comment;
  std::string Sid; // S-1-5-21-...; the status text when the name could not be resolved
  std::uint32_t NumberOfSubAuths = 0;
  std::uint32_t SidLength = 0;
  std::string Domain;
  std::uint32_t SidType = 0; // 1 user ... 10 label
  std::string FullName;
  model::TDateTime LastLogon;
  model::TDateTime LastLogoff;
  std::uint32_t LogonCount = 0;
  model::TDateTime Expiration; // Value -1 when the account never expires
  bool Disabled = false;
  std::uint32_t Flags = 0;
  friend bool operator==(const TUserInfo&, const TUserInfo&) = default;
};

// One local or global group of a machine.
struct TGroupInfo {
  std::string Name;
  std::string Comment;
  std::string Sid;
  std::uint32_t NumberOfSubAuths = 0;
  std::uint32_t SidLength = 0;
  std::string Domain;
  std::uint32_t SidType = 0;
  friend bool operator==(const TGroupInfo&, const TGroupInfo&) = default;
};

// The accounts of a machine. `host` is a name or dotted address; empty means this machine. Calls
// return 0 or a Windows status code, block at most the backend's deadline and may be called from
// any thread. Outputs are emptied first.
class IAccountReader {
public:
  virtual ~IAccountReader() = default;
  virtual std::uint32_t GetUsers(const std::string& host, std::vector<TUserInfo>& users) = 0;
  virtual std::uint32_t GetLocalGroups(const std::string& host,
                                       std::vector<TGroupInfo>& groups) = 0;
  virtual std::uint32_t GetGlobalGroups(const std::string& host,
                                        std::vector<TGroupInfo>& groups) = 0;
  // Local groups of the user, indirect memberships included.
  virtual std::uint32_t GetUserLocalGroups(const std::string& host, const std::string& user,
                                           std::vector<std::string>& groups) = 0;
  virtual std::uint32_t GetUserGlobalGroups(const std::string& host, const std::string& user,
                                            std::vector<std::string>& groups) = 0;
  // Members of a local group, each "DOMAIN\name".
  virtual std::uint32_t GetLocalGroupUsers(const std::string& host, const std::string& group,
                                           std::vector<std::string>& members) = 0;
  virtual std::uint32_t GetGlobalGroupUsers(const std::string& host, const std::string& group,
                                            std::vector<std::string>& members) = 0;
};

} // namespace ostrel::os
