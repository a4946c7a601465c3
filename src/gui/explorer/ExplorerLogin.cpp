#include "gui/explorer/ExplorerLogin.h"

#include "core/remote/NetApiProbes.h"

namespace ostrel::gui {

namespace {

bool SameHost(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

} // namespace

void TExplorerLogin::HostChanging(const std::string& oldHost, const std::string& newHost) {
  if (FNetApi == nullptr || SameHost(oldHost, newHost) || !FTyped.Activated)
    return;
  if (remote::DisconnectIPC(*FNetApi, oldHost) == os::kNetSuccess)
    FTyped.Activated = false;
}

void TExplorerLogin::DisconnectActivated(const std::string& host, model::TCreds& creds) {
  if (FNetApi == nullptr || !model::HasEnabledCred(creds))
    return;
  for (model::TCred& cred : creds) {
    if (cred.Enabled && cred.Activated && remote::DisconnectIPC(*FNetApi, host) == os::kNetSuccess)
      cred.Activated = false;
  }
}

void TExplorerLogin::DisconnectTyped(const std::string& host) {
  if (FNetApi != nullptr && FTyped.Activated &&
      remote::DisconnectIPC(*FNetApi, host) == os::kNetSuccess)
    FTyped.Activated = false;
}

void TExplorerLogin::ApplyStored(const std::string& host, model::TCreds& creds) {
  if (FNetApi == nullptr || !model::HasEnabledCred(creds))
    return;
  DisconnectActivated(host, creds);
  for (model::TCred& cred : creds) {
    if (cred.Enabled && !cred.Activated)
      cred.Activated =
          remote::ConnectIPC(*FNetApi, host, "", cred.Username, cred.Password) == os::kNetSuccess;
  }
}

bool TExplorerLogin::Login(const std::string& host, model::TCreds& creds, int selected,
                           const std::string& user, const std::string& password) {
  if (FNetApi == nullptr)
    return false;
  DisconnectActivated(host, creds);
  DisconnectTyped(host);
  if (selected < 0 || static_cast<std::size_t>(selected) >= creds.size()) {
    FTyped.Username = user;
    FTyped.Password = password;
    FTyped.Activated = remote::ConnectIPC(*FNetApi, host, "", user, password) == os::kNetSuccess;
    return FTyped.Activated;
  }
  model::TCred& cred = creds[static_cast<std::size_t>(selected)];
  cred.Activated =
      remote::ConnectIPC(*FNetApi, host, "", cred.Username, cred.Password) == os::kNetSuccess;
  return cred.Activated;
}

void TExplorerLogin::Logoff(const std::string& host) {
  if (FNetApi != nullptr && remote::DisconnectIPC(*FNetApi, host) == os::kNetSuccess)
    FTyped.Activated = false;
}

void TExplorerLogin::Release(const std::string& host, model::TCreds& creds) {
  if (host.empty())
    return;
  DisconnectActivated(host, creds);
  DisconnectTyped(host);
}

} // namespace ostrel::gui
