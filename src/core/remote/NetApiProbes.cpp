#include "core/remote/NetApiProbes.h"

#include "core/model/DateTimeError.h"
#include "core/remote/SystemText.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace ostrel::remote {

std::uint32_t ConnectIPC(os::INetApi& netApi, const std::string& host, const std::string& domain,
                         const std::string& user, const std::string& password) {
  const std::uint32_t status = netApi.UseAdd(host, domain, user, password);
  if (status == os::kNetSuccess)
    return status;
  return netApi.UseAdd(host, domain, kGuestUser, "");
}

std::uint32_t DisconnectIPC(os::INetApi& netApi, const std::string& host) {
  return netApi.UseDel(host);
}

TServerInfo GetServerInfo(os::INetApi& netApi, const std::string& host) {
  os::TServerInfo101 raw;
  if (netApi.ServerGetInfo101(ServerNameOf(host), raw) != os::kNetSuccess)
    return {};
  return {raw.Comment, raw.VersionMajor, raw.VersionMinor, raw.PlatformId, raw.Type};
}

TWkstaInfo GetWkstaInfo(os::INetApi& netApi, const std::string& host, std::uint32_t level) {
  os::TWkstaInfo100 raw;
  if (netApi.WkstaGetInfo(ServerNameOf(host), level, raw) != os::kNetSuccess)
    return {};
  return {raw.ComputerName, raw.LanGroup, raw.VersionMajor, raw.VersionMinor, raw.PlatformId};
}

std::string GetLoggedOnUsers(os::INetApi& netApi, const std::string& host) {
  std::vector<std::string> users;
  if (netApi.WkstaUserEnum(ServerNameOf(host), users) != os::kNetSuccess)
    return {};
  std::vector<std::string> kept;
  for (const auto& user : users) {
    if (user.find('$') != std::string::npos || user.find("__") != std::string::npos)
      continue;
    if (std::find(kept.begin(), kept.end(), user) == kept.end())
      kept.push_back(user);
  }
  std::string list;
  for (const auto& user : kept) {
    if (!list.empty())
      list += ',';
    list += user;
  }
  return list;
}

std::optional<model::TDateTime> UtcPartsToLocal(const model::TDateTimeParts& utc) {
  try {
    // Checks every part (month 13, 31 April, hour 24 ...) before the conversion.
    static_cast<void>(model::TDateTime::FromParts(utc));
  } catch (const model::EDateTimeError&) {
    return std::nullopt;
  }
  std::tm parts{};
  parts.tm_year = utc.Year - 1900;
  parts.tm_mon = utc.Month - 1;
  parts.tm_mday = utc.Day;
  parts.tm_hour = utc.Hour;
  parts.tm_min = utc.Minute;
  parts.tm_sec = utc.Second;
  const std::time_t instant = ::timegm(&parts);
  return model::TDateTime::FromTimePoint(std::chrono::system_clock::from_time_t(instant) +
                                         std::chrono::milliseconds(utc.Millisecond));
}

TRemoteTime GetRemoteTime(os::INetApi& netApi, const std::string& host) {
  os::TTimeOfDayInfo raw;
  if (netApi.RemoteTOD(ServerNameOf(host), raw) != os::kNetSuccess)
    return {};
  TRemoteTime result;
  result.UpTimeMs = raw.MSecs;
  const auto asInt = [](std::uint32_t value) { return static_cast<int>(std::min(value, 99999U)); };
  const model::TDateTimeParts utc{asInt(raw.Year),  asInt(raw.Month), asInt(raw.Day),
                                  asInt(raw.Hours), asInt(raw.Mins),  asInt(raw.Secs)};
  if (const auto local = UtcPartsToLocal(utc))
    result.Time = *local;
  return result;
}

} // namespace ostrel::remote
