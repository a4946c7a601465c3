#pragma once

#include "core/os/AccountReader.h"
#include "core/os/NetApi.h"

#include <memory>

namespace ostrel::explorer {

// The accounts of a Windows machine through the network-management calls: users at level 3
// (normal accounts), local groups at level 1, global groups at level 2, and the memberships.
// A user's or global group's SID is its relative identifier in the machine's account domain
// (user-modals level 2), which is what a name lookup on that machine gives; the network-
// management calls offer no lookup for a local group's name, so its SID column carries the
// text of status 50. Times come as local date-times of the instants the server reports.
// Thread-safe when its backend is; keeps no state between calls.
class TWindowsAccountReader final : public os::IAccountReader {
public:
  explicit TWindowsAccountReader(os::INetApi& netApi);

  std::uint32_t GetUsers(const std::string& host, std::vector<os::TUserInfo>& users) override;
  std::uint32_t GetLocalGroups(const std::string& host,
                               std::vector<os::TGroupInfo>& groups) override;
  std::uint32_t GetGlobalGroups(const std::string& host,
                                std::vector<os::TGroupInfo>& groups) override;
  std::uint32_t GetUserLocalGroups(const std::string& host, const std::string& user,
                                   std::vector<std::string>& groups) override;
  std::uint32_t GetUserGlobalGroups(const std::string& host, const std::string& user,
                                    std::vector<std::string>& groups) override;
  std::uint32_t GetLocalGroupUsers(const std::string& host, const std::string& group,
                                   std::vector<std::string>& members) override;
  std::uint32_t GetGlobalGroupUsers(const std::string& host, const std::string& group,
                                    std::vector<std::string>& members) override;

private:
  os::INetApi& FNetApi;
};

// The date-time of a count of seconds since 1970-01-01 UTC, in local time.
[[nodiscard]] model::TDateTime AccountTime(std::uint32_t seconds);

[[nodiscard]] std::unique_ptr<os::IAccountReader> MakeWindowsAccountReader(os::INetApi& netApi);

} // namespace ostrel::explorer
