#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::os {

enum class TRegistryHive { LocalMachine, Users };

// One hive of a host's registry, opened for reading. Key paths are relative to the hive and use
// "\" between their parts. Used from one thread at a time.
class IRegistryHive {
public:
  virtual ~IRegistryHive() = default;
  // True when the key exists and can be opened for reading.
  virtual bool OpenKey(const std::string& key) = 0;
  // A string value (REG_SZ or REG_EXPAND_SZ, unexpanded); empty when the key or value is missing.
  virtual std::optional<std::string> ReadString(const std::string& key,
                                                const std::string& value) = 0;
  virtual std::optional<std::uint32_t> ReadDword(const std::string& key,
                                                 const std::string& value) = 0;
  // The names of the key's sub-keys in the registry's order; empty when the key cannot be opened.
  virtual std::optional<std::vector<std::string>> EnumKeys(const std::string& key) = 0;
};

// A host's registry and account names. Thread-safe; calls block at most the backend's deadline.
class IRemoteRegistry {
public:
  virtual ~IRemoteRegistry() = default;
  // `host` empty means the local machine. Null when the registry cannot be reached.
  virtual std::unique_ptr<IRegistryHive> Connect(const std::string& host, TRegistryHive hive) = 0;
  // Looks a SID text (S-1-5-21-...) up on the host: 0 and the account's name and domain, or a
  // Windows status code (1332: no mapping between the SID and an account name).
  virtual std::uint32_t LookupAccountSid(const std::string& host, const std::string& sid,
                                         std::string& name, std::string& domain) = 0;
};

} // namespace ostrel::os
