#pragma once

#include "core/os/SecretStore.h"

#include <QString>

namespace ostrel::gui {

// The desktop's secret store through QtKeychain (the Secret Service over D-Bus: GNOME Keyring,
// KWallet, KeePassXC). The insecure fallback of QtKeychain, which writes secrets in plain text
// into a settings file, is always off: where no store runs, calls report Unavailable and the
// caller keeps its own (obfuscated) copy. Each call runs a local event loop until the store
// answers or the time-out passes, so it needs a QCoreApplication and may deliver other events of
// the calling thread meanwhile. A call that timed out leaves its job running; the job deletes
// itself when the store answers.
class TKeychainSecretStore : public os::ISecretStore {
public:
  explicit TKeychainSecretStore(QString service = QStringLiteral("Ostrel"));

  [[nodiscard]] os::TSecretResult ReadSecret(const std::string& name,
                                             std::chrono::milliseconds timeout) override;
  [[nodiscard]] os::TSecretResult WriteSecret(const std::string& name, const std::string& value,
                                              std::chrono::milliseconds timeout) override;
  [[nodiscard]] os::TSecretResult DeleteSecret(const std::string& name,
                                               std::chrono::milliseconds timeout) override;

private:
  QString FService;
};

} // namespace ostrel::gui
