#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::test {

// The server side of one GSSAPI security context for the WS-Management fixture, through the
// library's own gss_accept_sec_context, gss_unwrap and gss_wrap: NTLM through gss-ntlmssp (users
// from the file of NTLM_USER_FILE), Kerberos from the keytab of KRB5_KTNAME, or SPNEGO over them.
class TGssAcceptor {
public:
  TGssAcceptor();
  ~TGssAcceptor();
  TGssAcceptor(const TGssAcceptor&) = delete;
  TGssAcceptor& operator=(const TGssAcceptor&) = delete;

  struct TStep {
    bool Failed = false; // the logon is refused (Error says why)
    std::string Token;   // for the client; may be empty when established
    std::string Error;
  };
  // One round of the handshake with the client's token.
  TStep Accept(std::string_view clientToken);
  [[nodiscard]] bool Established() const { return FEstablished; }
  // The client's name once established ("DOMAIN\user" or a principal).
  [[nodiscard]] std::string Client() const { return FClient; }

  // The plain text of a sealed message given as its header and sealed bytes; nullopt when it
  // does not verify or was not sealed.
  std::optional<std::string> Unseal(const std::string& header, const std::string& sealed);
  // Seals a message: the header (signature) and the sealed bytes.
  std::pair<std::string, std::string> Seal(const std::string& plain);

private:
  struct TState;
  std::unique_ptr<TState> FState;
  bool FEstablished = false;
  std::string FClient;
};

} // namespace ostrel::test
