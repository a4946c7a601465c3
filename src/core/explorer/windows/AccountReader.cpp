#include "core/explorer/windows/AccountReader.h"

#include "core/explorer/windows/AccountSid.h"
#include "core/explorer/windows/ShareEnumeration.h"
#include "core/remote/SystemMessage.h"

#include <chrono>

namespace ostrel::explorer {

namespace {

constexpr std::uint32_t kSidTypeUser = 1;
constexpr std::uint32_t kSidTypeGroup = 2;
constexpr std::uint32_t kSidTypeAlias = 4;
constexpr std::uint32_t kAccountDisabled = 0x2; // UF_ACCOUNTDISABLE

// Fills the SID fields of an account of the domain, or its failure text.
template <typename TAccount>
void SetSid(TAccount& account, const std::optional<os::TSid>& sid, const std::string& domain,
            std::uint32_t sidType, std::uint32_t failure) {
  if (!sid) {
    account.Sid = remote::SystemMessageText(failure);
    return;
  }
  account.Sid = SidToStr(*sid);
  account.NumberOfSubAuths = static_cast<std::uint32_t>(sid->SubAuthorities.size());
  account.SidLength = SidLength(*sid);
  account.Domain = domain;
  account.SidType = sidType;
}

// The machine's account domain; its failure status when it cannot be read.
std::uint32_t AccountDomain(os::INetApi& netApi, const std::string& server,
                            os::TUserModalsInfo2& domain) {
  const auto status = netApi.UserModalsGet2(server, domain);
  if (status == os::kNetSuccess && !domain.DomainId)
    return 1332; // ERROR_NONE_MAPPED
  return status;
}

} // namespace

model::TDateTime AccountTime(std::uint32_t seconds) {
  return model::TDateTime::FromTimePoint(std::chrono::system_clock::time_point(
      std::chrono::seconds(static_cast<std::int64_t>(seconds))));
}

TWindowsAccountReader::TWindowsAccountReader(os::INetApi& netApi) : FNetApi(netApi) {}

std::uint32_t TWindowsAccountReader::GetUsers(const std::string& host,
                                              std::vector<os::TUserInfo>& users) {
  users.clear();
  const auto server = NetServerName(host);
  std::vector<os::TNetUserInfo> entries;
  const auto status = EnumerateAll(entries, [&](auto& batch, std::uint32_t& resume) {
    return FNetApi.UserEnum(server, os::kFilterNormalAccount, batch, resume);
  });
  os::TUserModalsInfo2 domain;
  const auto domainStatus =
      entries.empty() ? os::kNetSuccess : AccountDomain(FNetApi, server, domain);
  for (const auto& entry : entries) {
    os::TUserInfo user;
    user.Name = entry.Name;
    user.FullName = entry.FullName;
    user.Comment = entry.Comment;
    user.LastLogon = AccountTime(entry.LastLogon);
    user.LastLogoff = AccountTime(entry.LastLogoff);
    user.Expiration = entry.AcctExpires == os::kNetTimeNever ? model::TDateTime{-1}
                                                             : AccountTime(entry.AcctExpires);
    user.LogonCount = entry.NumLogons;
    user.Flags = entry.Flags;
    user.Disabled = (entry.Flags & kAccountDisabled) != 0;
    auto sid = entry.Sid;
    if (!sid && domainStatus == os::kNetSuccess)
      sid = ComposeSid(*domain.DomainId, entry.UserId);
    SetSid(user, sid, domain.DomainName, kSidTypeUser, domainStatus);
    users.push_back(std::move(user));
  }
  return status;
}

std::uint32_t TWindowsAccountReader::GetLocalGroups(const std::string& host,
                                                    std::vector<os::TGroupInfo>& groups) {
  groups.clear();
  const auto server = NetServerName(host);
  std::vector<os::TLocalGroupInfo1> entries;
  const auto status = EnumerateAll(entries, [&](auto& batch, std::uint32_t& resume) {
    return FNetApi.LocalGroupEnum(server, batch, resume);
  });
  for (const auto& entry : entries) {
    os::TGroupInfo group;
    group.Name = entry.Name;
    group.Comment = entry.Comment;
    SetSid(group, std::nullopt, "", kSidTypeAlias, os::kNetCallNotSupported);
    group.SidType = kSidTypeAlias; // a local group is an alias, whatever its domain
    groups.push_back(std::move(group));
  }
  return status;
}

std::uint32_t TWindowsAccountReader::GetGlobalGroups(const std::string& host,
                                                     std::vector<os::TGroupInfo>& groups) {
  groups.clear();
  const auto server = NetServerName(host);
  std::vector<os::TGroupInfo2> entries;
  const auto status = EnumerateAll(entries, [&](auto& batch, std::uint32_t& resume) {
    return FNetApi.GroupEnum(server, batch, resume);
  });
  os::TUserModalsInfo2 domain;
  const auto domainStatus =
      entries.empty() ? os::kNetSuccess : AccountDomain(FNetApi, server, domain);
  for (const auto& entry : entries) {
    os::TGroupInfo group;
    group.Name = entry.Name;
    group.Comment = entry.Comment;
    std::optional<os::TSid> sid;
    if (domainStatus == os::kNetSuccess)
      sid = ComposeSid(*domain.DomainId, entry.GroupId);
    SetSid(group, sid, domain.DomainName, kSidTypeGroup, domainStatus);
    groups.push_back(std::move(group));
  }
  return status;
}

std::uint32_t TWindowsAccountReader::GetUserLocalGroups(const std::string& host,
                                                        const std::string& user,
                                                        std::vector<std::string>& groups) {
  groups.clear();
  return FNetApi.UserGetLocalGroups(NetServerName(host), user, os::kLocalGroupsIndirect, groups);
}

std::uint32_t TWindowsAccountReader::GetUserGlobalGroups(const std::string& host,
                                                         const std::string& user,
                                                         std::vector<std::string>& groups) {
  groups.clear();
  return FNetApi.UserGetGroups(NetServerName(host), user, groups);
}

std::uint32_t TWindowsAccountReader::GetLocalGroupUsers(const std::string& host,
                                                        const std::string& group,
                                                        std::vector<std::string>& members) {
  members.clear();
  const auto server = NetServerName(host);
  return EnumerateAll(members, [&](auto& batch, std::uint32_t& resume) {
    return FNetApi.LocalGroupGetMembers(server, group, batch, resume);
  });
}

std::uint32_t TWindowsAccountReader::GetGlobalGroupUsers(const std::string& host,
                                                         const std::string& group,
                                                         std::vector<std::string>& members) {
  members.clear();
  const auto server = NetServerName(host);
  return EnumerateAll(members, [&](auto& batch, std::uint32_t& resume) {
    return FNetApi.GroupGetUsers(server, group, batch, resume);
  });
}

std::unique_ptr<os::IAccountReader> MakeWindowsAccountReader(os::INetApi& netApi) {
  return std::make_unique<TWindowsAccountReader>(netApi);
}

} // namespace ostrel::explorer
