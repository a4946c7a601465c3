#include "core/settings/MemorySecretStore.h"

namespace ostrel::settings {
namespace {

os::TSecretResult FailureResult(os::TSecretStatus status) {
  return {status, {}, "the secret store is not available"};
}

} // namespace

os::TSecretResult TMemorySecretStore::ReadSecret(const std::string& name,
                                                 std::chrono::milliseconds /*timeout*/) {
  const std::lock_guard lock(FLock);
  if (FFailure) {
    return FailureResult(*FFailure);
  }
  const auto it = FSecrets.find(name);
  if (it == FSecrets.end()) {
    return {os::TSecretStatus::NotFound, {}, {}};
  }
  return {os::TSecretStatus::Ok, it->second, {}};
}

os::TSecretResult TMemorySecretStore::WriteSecret(const std::string& name, const std::string& value,
                                                  std::chrono::milliseconds /*timeout*/) {
  const std::lock_guard lock(FLock);
  if (FFailure) {
    return FailureResult(*FFailure);
  }
  FSecrets[name] = value;
  return {os::TSecretStatus::Ok, {}, {}};
}

os::TSecretResult TMemorySecretStore::DeleteSecret(const std::string& name,
                                                   std::chrono::milliseconds /*timeout*/) {
  const std::lock_guard lock(FLock);
  if (FFailure) {
    return FailureResult(*FFailure);
  }
  FSecrets.erase(name);
  return {os::TSecretStatus::Ok, {}, {}};
}

void TMemorySecretStore::SetFailure(std::optional<os::TSecretStatus> failure) {
  const std::lock_guard lock(FLock);
  FFailure = failure;
}

std::optional<std::string> TMemorySecretStore::Peek(const std::string& name) const {
  const std::lock_guard lock(FLock);
  const auto it = FSecrets.find(name);
  if (it == FSecrets.end()) {
    return std::nullopt;
  }
  return it->second;
}

} // namespace ostrel::settings
