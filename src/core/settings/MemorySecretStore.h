#pragma once

#include "core/os/SecretStore.h"

#include <map>
#include <mutex>
#include <optional>

namespace ostrel::settings {

// A secret store in memory, for tests and for programs that must not touch the desktop's store.
// SetFailure makes every following call answer with that status, as a locked or absent store
// would. Thread-safe.
class TMemorySecretStore : public os::ISecretStore {
public:
  [[nodiscard]] os::TSecretResult ReadSecret(const std::string& name,
                                             std::chrono::milliseconds timeout) override;
  [[nodiscard]] os::TSecretResult WriteSecret(const std::string& name, const std::string& value,
                                              std::chrono::milliseconds timeout) override;
  [[nodiscard]] os::TSecretResult DeleteSecret(const std::string& name,
                                               std::chrono::milliseconds timeout) override;

  void SetFailure(std::optional<os::TSecretStatus> failure);
  [[nodiscard]] std::optional<std::string> Peek(const std::string& name) const;

private:
  mutable std::mutex FLock;
  std::map<std::string, std::string> FSecrets; // guarded by FLock
  std::optional<os::TSecretStatus> FFailure;   // guarded by FLock
};

} // namespace ostrel::settings
