#include "platform/linux/wsman/WsmanWmi.h"

#include "core/os/StatusCodes.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace ostrel::platform::linux_os {

namespace {

constexpr unsigned long kWbemNotFound = 0x80041002UL;
constexpr unsigned long kWsmanInvalidSelectors = 0x8033805BUL;
constexpr std::uint32_t kNoneMapped = 1332;
using ostrel::os::kAccessDenied;
constexpr std::uint32_t kInvalidSid = 1337;
using ostrel::os::kServerUnavailable;
constexpr const char* kHklm = "2147483650";
constexpr const char* kHku = "2147483651";

bool IsWord(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
}

TWsmanCredential Credential(const std::string& host, const std::string& user,
                            const std::string& password, const os::THostCredentials& stored) {
  if (!user.empty())
    return {user, password};
  if (const auto entry = stored.First(host); entry && !entry->User.empty())
    return {entry->Domain.empty() ? entry->User : entry->Domain + "\\" + entry->User,
            entry->Password};
  return {};
}

class TWsmanWmiServices final : public os::IWmiServices {
public:
  TWsmanWmiServices(TWsmanClient client, std::string nameSpace)
      : FClient(std::move(client)), FNameSpace(std::move(nameSpace)) {}

  os::TInstances ExecQuery(const std::string& wql) override {
    return Format(FClient.Enumerate(WmiResourceUri(FNameSpace, "*"), wql), {});
  }

  void ExecQueryEach(const std::string& wql, std::size_t batch,
                     const os::TInstanceSink& sink) override {
    batch = std::max<std::size_t>(batch, 1);
    os::TInstances pending;
    bool more = true;
    FClient.EnumerateEach(WmiResourceUri(FNameSpace, "*"), wql,
                          [&](std::vector<TWsmanObject>&& page) {
                            for (const auto& object : page) {
                              pending.push_back(FormatWsmanObject(object));
                              if (pending.size() == batch) {
                                more = sink(std::exchange(pending, {}));
                                if (!more)
                                  return false;
                              }
                            }
                            return true;
                          });
    if (more && !pending.empty())
      (void)sink(std::move(pending));
  }

  // Enumerating a class lists its subclasses' objects too; each object's element names its own
  // class, so only those of the class itself are kept.
  os::TInstances InstancesOf(const std::string& className) override {
    return Format(FClient.Enumerate(WmiResourceUri(FNameSpace, className), {}), className);
  }

  os::TInstanceProperties ExecMethod(const std::string& className,
                                     const os::TInstanceProperties& keys, const std::string& method,
                                     const std::vector<os::TMethodArgument>& arguments) override {
    TWsmanPairs selectors;
    for (const auto& key : keys)
      selectors.emplace_back(key.Name, key.Value);
    return FormatWsmanObject(
        FClient.CallMethod(WmiResourceUri(FNameSpace, className), method, selectors, arguments));
  }

private:
  static os::TInstances Format(const std::vector<TWsmanObject>& objects,
                               const std::string& onlyClass) {
    os::TInstances instances;
    for (const auto& object : objects)
      if (onlyClass.empty() || settings::SameText(object.ClassName, onlyClass))
        instances.push_back(FormatWsmanObject(object));
    return instances;
  }

  TWsmanClient FClient;
  std::string FNameSpace;
};

class TWsmanWmiLocator final : public os::IWmiLocator {
public:
  TWsmanWmiLocator(TWsmanSettings settings, os::THostCredentials& credentials)
      : FSettings(std::move(settings)), FCredentials(credentials) {}

  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string& machine,
                                                  const std::string& user,
                                                  const std::string& password,
                                                  const std::string& nameSpace) override {
    if (machine.empty())
      throw os::EWmiError("this system has no WMI of its own; name a Windows host");
    (void)WmiResourceUri(nameSpace, "*"); // checks the namespace before anything is sent
    TWsmanClient client(machine, FSettings, Credential(machine, user, password, FCredentials));
    (void)client.Identify();
    return std::make_unique<TWsmanWmiServices>(std::move(client), nameSpace);
  }

private:
  TWsmanSettings FSettings;
  os::THostCredentials& FCredentials;
};

std::string StdRegProv() {
  return std::string(kWsmanWmiPrefix) + "root/default/StdRegProv";
}

bool Succeeded(const TWsmanObject& output) {
  const auto value = output.Texts("ReturnValue");
  return value.size() == 1 && value.front() == "0";
}

class TWsmanRegistryHive final : public os::IRegistryHive {
public:
  TWsmanRegistryHive(TWsmanClient client, std::string hive)
      : FClient(std::move(client)), FHive(std::move(hive)) {}

  bool OpenKey(const std::string& key) override { return EnumKeys(key).has_value(); }

  std::optional<std::string> ReadString(const std::string& key, const std::string& value) override {
    // GetStringValue does not read REG_EXPAND_SZ values; those come from the second method.
    for (const char* method : {"GetStringValue", "GetExpandedStringValue"}) {
      const auto output = Call(method, key, value);
      if (output && Succeeded(*output)) {
        const auto texts = output->Texts("sValue");
        return texts.empty() ? std::string() : texts.front();
      }
    }
    return std::nullopt;
  }

  std::optional<std::uint32_t> ReadDword(const std::string& key,
                                         const std::string& value) override {
    const auto output = Call("GetDWORDValue", key, value);
    if (!output || !Succeeded(*output))
      return std::nullopt;
    const auto texts = output->Texts("uValue");
    std::uint32_t number = 0;
    if (texts.size() != 1 ||
        std::from_chars(texts[0].data(), texts[0].data() + texts[0].size(), number).ec !=
            std::errc())
      return std::nullopt;
    return number;
  }

  std::optional<std::vector<std::string>> EnumKeys(const std::string& key) override {
    const auto output = Call("EnumKey", key, {});
    if (!output || !Succeeded(*output))
      return std::nullopt;
    return output->Texts("sNames");
  }

  // Raises os::EWmiError when the provider cannot be reached at all.
  std::vector<std::string> CheckedEnumKeys(const std::string& key) {
    const auto output =
        FClient.Invoke(StdRegProv(), "EnumKey", {}, {{"hDefKey", FHive}, {"sSubKeyName", key}});
    if (!Succeeded(output))
      throw os::EWmiError("the registry of the host cannot be read");
    return output.Texts("sNames");
  }

private:
  std::optional<TWsmanObject> Call(const char* method, const std::string& key,
                                   const std::string& value) {
    TWsmanPairs parameters{{"hDefKey", FHive}, {"sSubKeyName", key}};
    if (std::string_view(method) != "EnumKey")
      parameters.emplace_back("sValueName", value);
    try {
      return FClient.Invoke(StdRegProv(), method, {}, parameters);
    } catch (const os::EWmiError&) {
      return std::nullopt;
    }
  }

  TWsmanClient FClient;
  std::string FHive;
};

bool IsSidText(std::string_view sid) {
  if (!sid.starts_with("S-") || sid.size() > 200)
    return false;
  sid.remove_prefix(2);
  return !sid.empty() && sid.front() != '-' && sid.back() != '-' &&
         std::all_of(sid.begin(), sid.end(), [](char c) {
           // decimal parts, and an authority of 2^32 or more written in hexadecimal ("0x...")
           return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '-' || c == 'x' ||
                  c == 'X';
         });
}

class TWsmanRemoteRegistry final : public os::IRemoteRegistry {
public:
  TWsmanRemoteRegistry(TWsmanSettings settings, os::THostCredentials& credentials)
      : FSettings(std::move(settings)), FCredentials(credentials) {}

  std::unique_ptr<os::IRegistryHive> Connect(const std::string& host,
                                             os::TRegistryHive hive) override {
    if (host.empty())
      return nullptr; // this system has no registry
    try {
      auto result = std::make_unique<TWsmanRegistryHive>(
          TWsmanClient(host, FSettings, Credential(host, {}, {}, FCredentials)),
          hive == os::TRegistryHive::LocalMachine ? kHklm : kHku);
      (void)result->CheckedEnumKeys({});
      return result;
    } catch (const os::EWmiError&) {
      return nullptr;
    }
  }

  std::uint32_t LookupAccountSid(const std::string& host, const std::string& sid, std::string& name,
                                 std::string& domain) override {
    name.clear();
    domain.clear();
    if (!IsSidText(sid))
      return kInvalidSid;
    try {
      TWsmanClient client(host, FSettings, Credential(host, {}, {}, FCredentials));
      const auto account = client.Get(WmiResourceUri("root\\cimv2", "Win32_SID"), {{"SID", sid}});
      const auto names = account.Texts("AccountName");
      if (names.empty() || names.front().empty())
        return kNoneMapped;
      name = names.front();
      const auto domains = account.Texts("ReferencedDomainName");
      domain = domains.empty() ? std::string() : domains.front();
      return 0;
    } catch (const EWsmanFault& fault) {
      return fault.Code() == kWbemNotFound || fault.Code() == kWsmanInvalidSelectors
                 ? kNoneMapped
                 : kServerUnavailable;
    } catch (const EWsmanDenied&) {
      return kAccessDenied;
    } catch (const os::EWmiError&) {
      return kServerUnavailable;
    }
  }

private:
  TWsmanSettings FSettings;
  os::THostCredentials& FCredentials;
};

} // namespace

std::string WmiResourceUri(const std::string& nameSpace, const std::string& name) {
  std::string path;
  std::size_t start = 0;
  while (start <= nameSpace.size()) {
    const auto end = std::min(nameSpace.find_first_of("\\/", start), nameSpace.size());
    const std::string part = nameSpace.substr(start, end - start);
    if (!IsWord(part))
      throw os::EWmiError("'" + nameSpace + "' is not a WMI namespace");
    path += (path.empty() ? "" : "/");
    for (const char c : part)
      path += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    start = end + 1;
  }
  if (name != "*" && !IsWord(name))
    throw os::EWmiError("'" + name + "' is not a WMI class name");
  return std::string(kWsmanWmiPrefix) + path + "/" + name;
}

std::unique_ptr<os::IWmiLocator> MakeWmiLocator(const TWsmanSettings& settings,
                                                os::THostCredentials& credentials) {
  return std::make_unique<TWsmanWmiLocator>(settings, credentials);
}

std::unique_ptr<os::IRemoteRegistry> MakeRemoteRegistry(const TWsmanSettings& settings,
                                                        os::THostCredentials& credentials) {
  return std::make_unique<TWsmanRemoteRegistry>(settings, credentials);
}

} // namespace ostrel::platform::linux_os
