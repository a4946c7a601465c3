#pragma once

#include "core/os/NetApi.h"
#include "core/os/RemoteRegistry.h"
#include "core/os/SmbOsProbe.h"
#include "core/os/Wmi.h"
#include "core/remote/Snmp.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Scripted remote readers of one host, recording what is asked of them in one shared log.
namespace ostrel::remote::test {

class TCallLog {
public:
  void Add(std::string entry) {
    const std::scoped_lock lock(FLock);
    FEntries.push_back(std::move(entry));
  }
  [[nodiscard]] std::vector<std::string> Entries() const {
    const std::scoped_lock lock(FLock);
    return FEntries;
  }

private:
  mutable std::mutex FLock;
  std::vector<std::string> FEntries;
};

// A time of day as a host reports it: UTC parts and the milliseconds since it started.
inline os::TTimeOfDayInfo TimeOfDay(std::uint32_t year, std::uint32_t month, std::uint32_t day,
                                    std::uint32_t hours, std::uint32_t upTimeMs) {
  os::TTimeOfDayInfo time;
  time.Year = year;
  time.Month = month;
  time.Day = day;
  time.Hours = hours;
  time.MSecs = upTimeMs;
  return time;
}

class TFakeNetApi final : public os::INetApi {
public:
  explicit TFakeNetApi(TCallLog& log) : FLog(log) {}

  std::map<std::string, std::string> Passwords; // accepted logins: user -> password
  std::uint32_t UseDelStatus = 0;
  std::optional<os::TServerInfo101> Server;
  std::optional<os::TWkstaInfo100> Wksta;
  std::optional<std::vector<std::string>> Users;
  std::optional<os::TTimeOfDayInfo> Time;
  std::string ThrowAt;           // call name that raises
  std::uint32_t FailStatus = 53; // status of an unscripted call: network path not found

  std::uint32_t UseAdd(const std::string& host, const std::string& domain, const std::string& user,
                       const std::string& password) override {
    Note("UseAdd " + host + " " + domain + "\\" + user);
    const auto found = Passwords.find(user);
    return found != Passwords.end() && found->second == password ? 0 : 1326;
  }
  std::uint32_t UseDel(const std::string& host) override {
    Note("UseDel " + host);
    return UseDelStatus;
  }
  std::uint32_t ServerGetInfo101(const std::string& server, os::TServerInfo101& info) override {
    Note("ServerGetInfo " + server);
    return Answer(Server, info);
  }
  std::uint32_t WkstaGetInfo(const std::string& server, std::uint32_t level,
                             os::TWkstaInfo100& info) override {
    Note("WkstaGetInfo " + server + " " + std::to_string(level));
    return Answer(Wksta, info);
  }
  std::uint32_t WkstaUserEnum(const std::string& server, std::vector<std::string>& users) override {
    Note("WkstaUserEnum " + server);
    return Answer(Users, users);
  }
  std::uint32_t RemoteTOD(const std::string& server, os::TTimeOfDayInfo& info) override {
    Note("RemoteTOD " + server);
    return Answer(Time, info);
  }

private:
  void Note(const std::string& entry) {
    FLog.Add(entry);
    if (!ThrowAt.empty() && entry.starts_with(ThrowAt))
      throw std::runtime_error(ThrowAt + " failed");
  }
  template <typename T> std::uint32_t Answer(const std::optional<T>& script, T& out) const {
    if (!script)
      return FailStatus;
    out = *script;
    return 0;
  }
  TCallLog& FLog;
};

// A registry hive as keys with their string and DWORD values and sub-keys in order.
struct TFakeKey {
  std::map<std::string, std::string> Strings;
  std::map<std::string, std::uint32_t> Dwords;
  std::vector<std::string> SubKeys;
};
using TFakeHiveData = std::map<std::string, TFakeKey>;

class TFakeHive final : public os::IRegistryHive {
public:
  TFakeHive(const TFakeHiveData& data, TCallLog& log) : FData(data), FLog(log) {}
  bool OpenKey(const std::string& key) override {
    FLog.Add("OpenKey " + key);
    return FData.contains(key);
  }
  std::optional<std::string> ReadString(const std::string& key, const std::string& value) override {
    const auto found = FData.find(key);
    if (found == FData.end() || !found->second.Strings.contains(value))
      return std::nullopt;
    return found->second.Strings.at(value);
  }
  std::optional<std::uint32_t> ReadDword(const std::string& key,
                                         const std::string& value) override {
    const auto found = FData.find(key);
    if (found == FData.end() || !found->second.Dwords.contains(value))
      return std::nullopt;
    return found->second.Dwords.at(value);
  }
  std::optional<std::vector<std::string>> EnumKeys(const std::string& key) override {
    const auto found = FData.find(key);
    if (found == FData.end())
      return std::nullopt;
    return found->second.SubKeys;
  }

private:
  const TFakeHiveData& FData;
  TCallLog& FLog;
};

class TFakeRegistry final : public os::IRemoteRegistry {
public:
  explicit TFakeRegistry(TCallLog& log) : FLog(log) {}

  std::map<os::TRegistryHive, TFakeHiveData> Hives; // a hive not here cannot be reached
  // Answers of LookupAccountSid per SID text, one per call; the last one repeats.
  std::map<std::string, std::deque<std::pair<std::uint32_t, std::string>>> Accounts;

  std::unique_ptr<os::IRegistryHive> Connect(const std::string& host,
                                             os::TRegistryHive hive) override {
    FLog.Add(std::string("Connect ") + host +
             (hive == os::TRegistryHive::Users ? " HKU" : " HKLM"));
    const auto found = Hives.find(hive);
    if (found == Hives.end())
      return nullptr;
    return std::make_unique<TFakeHive>(found->second, FLog);
  }
  std::uint32_t LookupAccountSid(const std::string& host, const std::string& sid, std::string& name,
                                 std::string& domain) override {
    FLog.Add("LookupAccountSid " + host + " " + sid);
    auto& answers = Accounts[sid];
    if (answers.empty())
      return 1332;
    const auto [status, account] = answers.front();
    if (answers.size() > 1)
      answers.pop_front();
    name = account;
    domain = "LAB";
    return status;
  }

private:
  TCallLog& FLog;
};

class TFakeSmbOsProbe final : public os::ISmbOsProbe {
public:
  explicit TFakeSmbOsProbe(TCallLog& log) : FLog(log) {}
  std::optional<os::TSmbOsInfo> Answer;
  std::optional<os::TSmbOsInfo> Probe(const std::string& host) override {
    FLog.Add("SmbProbe " + host);
    return Answer;
  }

private:
  TCallLog& FLog;
};

class TFakeSnmp final : public ISnmpQuery {
public:
  explicit TFakeSnmp(TCallLog& log) : FLog(log) {}
  std::map<std::string, std::string> Values; // by OID; a missing OID gets no answer
  bool QuerySNMP(const std::string& oid, const std::string& community, std::string& value,
                 const std::string& host) override {
    FLog.Add("SNMP " + oid + " " + community + " " + host);
    const auto found = Values.find(oid);
    if (found == Values.end())
      return false;
    value = found->second;
    return true;
  }

private:
  TCallLog& FLog;
};

// Objects returned per query text; a query listed in Failing raises.
struct TFakeWmiData {
  std::map<std::string, os::TInstances> Results;
  std::set<std::string> Failing;
};

class TFakeWmiServices final : public os::IWmiServices {
public:
  TFakeWmiServices(const TFakeWmiData& data, TCallLog& log) : FData(data), FLog(log) {}
  ~TFakeWmiServices() override { FLog.Add("WMI closed"); }
  TFakeWmiServices(const TFakeWmiServices&) = delete;
  TFakeWmiServices& operator=(const TFakeWmiServices&) = delete;
  os::TInstances ExecQuery(const std::string& wql) override {
    FLog.Add("WQL " + wql);
    if (FData.Failing.contains(wql))
      throw os::EWmiError("Invalid query");
    const auto found = FData.Results.find(wql);
    return found == FData.Results.end() ? os::TInstances{} : found->second;
  }
  os::TInstances InstancesOf(const std::string& className) override { return ExecQuery(className); }
  os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                     const std::string& method,
                                     const std::vector<os::TMethodArgument>&) override {
    throw os::EWmiError("no method " + method + " here");
  }

private:
  const TFakeWmiData& FData;
  TCallLog& FLog;
};

class TFakeWmiLocator final : public os::IWmiLocator {
public:
  explicit TFakeWmiLocator(TCallLog& log) : FLog(log) {}
  std::set<std::string> AcceptedUsers; // "" = the caller's own identity
  TFakeWmiData Data;
  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string& machine,
                                                  const std::string& user, const std::string&,
                                                  const std::string& nameSpace) override {
    FLog.Add("WMIConnect " + machine + " " + user + " " + nameSpace);
    if (!AcceptedUsers.contains(user))
      throw os::EWmiError("Access denied");
    return std::make_unique<TFakeWmiServices>(Data, FLog);
  }

private:
  TCallLog& FLog;
};

} // namespace ostrel::remote::test
