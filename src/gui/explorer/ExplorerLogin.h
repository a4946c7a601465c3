#pragma once

#include "core/model/Cred.h"
#include "core/os/NetApi.h"

#include <string>

namespace ostrel::gui {

// The explorer's IPC connections to its host: the credential typed into the window and the
// stored ones. A flag Activated means a connection to the current host was made with that
// credential; a successful connect sets it, a successful disconnect clears it, and a failure
// leaves it as it was. Calls block on the network: run them off the interface thread, on copies of
// the stored credentials that the interface thread takes back afterwards.
class TExplorerLogin {
public:
  explicit TExplorerLogin(os::INetApi* netApi) : FNetApi(netApi) {}

  [[nodiscard]] const model::TCred& Typed() const { return FTyped; }
  [[nodiscard]] bool Available() const { return FNetApi != nullptr; }

  // The window moves from oldHost to newHost: the typed credential's connection to the old host is
  // removed when the host really changes (ignoring case).
  void HostChanging(const std::string& oldHost, const std::string& newHost);
  // Binding a host: every enabled stored credential's connection is renewed (removed when
  // activated, then made anew); all of them are tried.
  void ApplyStored(const std::string& host, model::TCreds& creds);
  // The Login button. selected is the chosen stored credential, or -1 for the typed user name
  // and password. Returns whether a connection was made.
  bool Login(const std::string& host, model::TCreds& creds, int selected, const std::string& user,
             const std::string& password);
  // The Logoff button: removes the host's connection; stored credentials are not touched.
  void Logoff(const std::string& host);
  // The window closes: every connection this window made to the host is removed.
  void Release(const std::string& host, model::TCreds& creds);

private:
  void DisconnectActivated(const std::string& host, model::TCreds& creds);
  void DisconnectTyped(const std::string& host);

  os::INetApi* FNetApi;
  model::TCred FTyped;
};

} // namespace ostrel::gui
