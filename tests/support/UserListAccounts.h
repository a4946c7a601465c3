#pragma once

#include "core/os/AccountReader.h"

#include <string>
#include <vector>

namespace ostrel::test {

// The accounts of a made-up machine: a list of users; the groups cannot be read (status 50).
class TUserListAccounts final : public os::IAccountReader {
public:
  std::vector<os::TUserInfo> Users;
  std::string AskedHost; // of the last GetUsers

  std::uint32_t GetUsers(const std::string& host, std::vector<os::TUserInfo>& users) override {
    AskedHost = host;
    users = Users;
    return 0;
  }
  std::uint32_t GetLocalGroups(const std::string&, std::vector<os::TGroupInfo>&) override {
    return kNotSupported;
  }
  std::uint32_t GetGlobalGroups(const std::string&, std::vector<os::TGroupInfo>&) override {
    return kNotSupported;
  }
  std::uint32_t GetUserLocalGroups(const std::string&, const std::string&,
                                   std::vector<std::string>&) override {
    return kNotSupported;
  }
  std::uint32_t GetUserGlobalGroups(const std::string&, const std::string&,
                                    std::vector<std::string>&) override {
    return kNotSupported;
  }
  std::uint32_t GetLocalGroupUsers(const std::string&, const std::string&,
                                   std::vector<std::string>&) override {
    return kNotSupported;
  }
  std::uint32_t GetGlobalGroupUsers(const std::string&, const std::string&,
                                    std::vector<std::string>&) override {
    return kNotSupported;
  }

private:
  static constexpr std::uint32_t kNotSupported = 50;
};

} // namespace ostrel::test
