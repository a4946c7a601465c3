#pragma once

#include "core/os/NetApi.h"

#include <deque>
#include <string>
#include <vector>

// A network-management backend whose enumerations answer scripted rounds and note each call as
// "Op server resume [argument]".
namespace ostrel::explorer::test {

template <typename T> struct TRound {
  std::uint32_t Status = 0;
  std::vector<T> Entries;
  std::uint32_t NextResume = 0; // the resume handle the round hands back
};

template <typename T> using TScript = std::deque<TRound<T>>;

class TScriptedNetApi final : public os::INetApi {
public:
  TScript<os::TShareInfo1> Shares;
  TScript<os::TFileInfo3> Files;
  TScript<os::TNetUserInfo> Users;
  TScript<os::TLocalGroupInfo1> LocalGroups;
  TScript<os::TGroupInfo2> Groups;
  TScript<std::string> LocalGroupMembers;
  TScript<std::string> GroupMembers;
  TScript<std::string> UserLocalGroups;
  TScript<std::string> UserGroups;
  std::uint32_t ModalsStatus = 0;
  os::TUserModalsInfo2 Modals;
  std::uint32_t CloseStatus = 0;
  std::vector<std::string> Calls;

  std::uint32_t UseAdd(const std::string&, const std::string&, const std::string&,
                       const std::string&) override {
    return 0;
  }
  std::uint32_t UseDel(const std::string&) override { return 0; }
  std::uint32_t ServerGetInfo101(const std::string&, os::TServerInfo101&) override { return 53; }
  std::uint32_t WkstaGetInfo(const std::string&, std::uint32_t, os::TWkstaInfo100&) override {
    return 53;
  }
  std::uint32_t WkstaUserEnum(const std::string&, std::vector<std::string>&) override { return 53; }
  std::uint32_t RemoteTOD(const std::string&, os::TTimeOfDayInfo&) override { return 53; }

  std::uint32_t ShareEnum(const std::string& server, std::vector<os::TShareInfo1>& entries,
                          std::uint32_t& resume) override {
    return Play("ShareEnum", server, "", Shares, entries, resume);
  }
  std::uint32_t FileEnum(const std::string& server, std::vector<os::TFileInfo3>& entries,
                         std::uint32_t& resume) override {
    return Play("FileEnum", server, "", Files, entries, resume);
  }
  std::uint32_t FileClose(const std::string& server, std::uint32_t id) override {
    Calls.push_back("FileClose " + server + " " + std::to_string(id));
    return CloseStatus;
  }
  std::uint32_t UserEnum(const std::string& server, std::uint32_t filter,
                         std::vector<os::TNetUserInfo>& entries, std::uint32_t& resume) override {
    return Play("UserEnum", server, std::to_string(filter), Users, entries, resume);
  }
  std::uint32_t UserModalsGet2(const std::string& server, os::TUserModalsInfo2& info) override {
    Calls.push_back("UserModalsGet2 " + server);
    info = ModalsStatus == 0 ? Modals : os::TUserModalsInfo2{};
    return ModalsStatus;
  }
  std::uint32_t LocalGroupEnum(const std::string& server,
                               std::vector<os::TLocalGroupInfo1>& entries,
                               std::uint32_t& resume) override {
    return Play("LocalGroupEnum", server, "", LocalGroups, entries, resume);
  }
  std::uint32_t GroupEnum(const std::string& server, std::vector<os::TGroupInfo2>& entries,
                          std::uint32_t& resume) override {
    return Play("GroupEnum", server, "", Groups, entries, resume);
  }
  std::uint32_t UserGetLocalGroups(const std::string& server, const std::string& user,
                                   std::uint32_t flags, std::vector<std::string>& groups) override {
    std::uint32_t none = 0;
    return Play("UserGetLocalGroups", server, user + " " + std::to_string(flags), UserLocalGroups,
                groups, none);
  }
  std::uint32_t UserGetGroups(const std::string& server, const std::string& user,
                              std::vector<std::string>& groups) override {
    std::uint32_t none = 0;
    return Play("UserGetGroups", server, user, UserGroups, groups, none);
  }
  std::uint32_t LocalGroupGetMembers(const std::string& server, const std::string& group,
                                     std::vector<std::string>& members,
                                     std::uint32_t& resume) override {
    return Play("LocalGroupGetMembers", server, group, LocalGroupMembers, members, resume);
  }
  std::uint32_t GroupGetUsers(const std::string& server, const std::string& group,
                              std::vector<std::string>& members, std::uint32_t& resume) override {
    return Play("GroupGetUsers", server, group, GroupMembers, members, resume);
  }

private:
  // An unscripted round fails with 53 (network path not found).
  template <typename T>
  std::uint32_t Play(const std::string& op, const std::string& server, const std::string& argument,
                     TScript<T>& script, std::vector<T>& entries, std::uint32_t& resume) {
    Calls.push_back(op + " " + server + " " + std::to_string(resume) +
                    (argument.empty() ? "" : " " + argument));
    entries = {T{}}; // stale content a backend must replace
    if (script.empty())
      return 53;
    auto round = std::move(script.front());
    script.pop_front();
    entries = std::move(round.Entries);
    resume = round.NextResume;
    return round.Status;
  }
};

} // namespace ostrel::explorer::test
