#pragma once

#include <chrono>
#include <string>

namespace ostrel::os {

enum class TSecretStatus {
  Ok,          // done; for a read, Value holds the secret
  NotFound,    // the store runs but holds no secret of that name
  Unavailable, // no secret store runs (or it refuses this program)
  TimedOut,    // the store did not answer within the time-out
  Failed,      // the store answered with an error
};

struct TSecretResult {
  TSecretStatus Status = TSecretStatus::Failed;
  std::string Value;   // the secret, for a successful read
  std::string Message; // why it failed, for the user
};

// The desktop's store for secrets (passwords, API keys), which keeps them encrypted at rest.
// Secret names are unique within this program. Each call returns within about `timeout` even
// when the store hangs (it may be waiting for the user to unlock it). An implementation never
// falls back to storing the secret in the clear.
class ISecretStore {
public:
  virtual ~ISecretStore() = default;
  [[nodiscard]] virtual TSecretResult ReadSecret(const std::string& name,
                                                 std::chrono::milliseconds timeout) = 0;
  [[nodiscard]] virtual TSecretResult WriteSecret(const std::string& name, const std::string& value,
                                                  std::chrono::milliseconds timeout) = 0;
  // Deleting a secret that does not exist is Ok.
  [[nodiscard]] virtual TSecretResult DeleteSecret(const std::string& name,
                                                   std::chrono::milliseconds timeout) = 0;
};

} // namespace ostrel::os
