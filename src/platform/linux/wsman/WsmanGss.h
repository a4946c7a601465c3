#pragma once

#include "platform/linux/wsman/WsmanSealing.h"

#include <memory>
#include <string>
#include <string_view>

namespace ostrel::platform::linux_os {

// The GSSAPI mechanism of a security context: SPNEGO (Kerberos, or NTLM when Kerberos cannot
// serve), Kerberos alone, or NTLM alone (gss-ntlmssp).
enum class TGssMechanism { Negotiate, Kerberos, Ntlm };

// The client side of one GSSAPI security context with a WS-Management service ("HTTP@host"),
// which then seals and unseals the messages of its connection. Not thread-safe: one connection
// uses it in order. Every failure raises os::EWmiError (os::EWmiAccessDenied when the
// credentials are refused) whose text holds GSSAPI's own explanation.
class TGssContext {
public:
  // No user: the credentials GSSAPI finds (a Kerberos ticket cache, NTLM_USER_FILE). A user
  // ("DOMAIN\user", "user@REALM" or "user") with a password: credentials made from them in
  // memory, never written anywhere.
  TGssContext(TGssMechanism mechanism, const std::string& host, const std::string& user,
              const std::string& password);
  ~TGssContext();
  TGssContext(const TGssContext&) = delete;
  TGssContext& operator=(const TGssContext&) = delete;

  // The next token for the server from its last token (empty for the first call); empty when
  // the context needs to send nothing more.
  std::string Step(std::string_view serverToken);
  [[nodiscard]] bool Established() const { return FEstablished; }
  // The protocol name of the encrypted bodies.
  [[nodiscard]] std::string_view Protocol() const;

  // Seals a message (confidentiality and integrity).
  TSealedPart Seal(std::string_view plain);
  // The plain text of a sealed part; raises os::EWmiError when its signature does not verify,
  // it was not sealed, or its length is not the stated one.
  std::string Unseal(const TSealedPart& part);

private:
  struct TState;
  std::unique_ptr<TState> FState;
  bool FEstablished = false;
  std::string FHost;
};

} // namespace ostrel::platform::linux_os
