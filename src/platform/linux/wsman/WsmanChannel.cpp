#include "platform/linux/wsman/WsmanChannel.h"

#include "core/os/Wmi.h"

#include <cctype>
#include <optional>

namespace ostrel::platform::linux_os {

namespace {

constexpr int kMaxHandshakeRounds = 6;

// The token of the first "Negotiate" challenge among the answer's WWW-Authenticate headers;
// nullopt when the server offers no Negotiate; empty for a bare "Negotiate".
std::optional<std::string> NegotiateToken(const TCurlAnswer& answer, std::string& offered) {
  std::optional<std::string> token;
  for (const auto& [name, value] : answer.Headers) {
    if (name != "www-authenticate")
      continue;
    const std::string scheme = value.substr(0, value.find(' '));
    offered += (offered.empty() ? "" : ", ") + scheme;
    std::string lower = scheme;
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "negotiate" && !token) {
      const std::size_t blank = value.find(' ');
      token = blank == std::string::npos ? std::string() : value.substr(blank + 1);
      while (!token->empty() && token->back() == ' ')
        token->pop_back();
    }
  }
  return token;
}

} // namespace

TSealedChannel::TSealedChannel(TSealedChannelOptions options) : FOptions(std::move(options)) {
  FOptions.Http.KeepConnection = true;
  FOptions.Http.User.clear(); // the handshake is ours, not libcurl's
  FHttp = std::make_unique<TCurlHttpClient>(FOptions.Http);
}

void TSealedChannel::Fail(const std::string& what) const {
  throw os::EWmiError("WS-Management of " + FOptions.Host + ": " + what);
}

void TSealedChannel::Authenticate() {
  FContext.reset();
  auto context = std::make_unique<TGssContext>(FOptions.Mechanism, FOptions.Host, FOptions.User,
                                               FOptions.Password);
  std::string token = context->Step({});
  for (int round = 0; round < kMaxHandshakeRounds; ++round) {
    const TCurlAnswer answer =
        FHttp->Exchange(FOptions.Endpoint, {"Authorization: Negotiate " + Base64Encode(token)}, {});
    if (round > 0 && answer.NewConnection)
      Fail("the server closed the connection during authentication");
    std::string offered;
    const auto challenge = NegotiateToken(answer, offered);
    std::optional<std::string> serverToken;
    if (challenge && !challenge->empty() && !(serverToken = Base64Decode(*challenge)))
      Fail("the server's Negotiate token is not Base64");
    if (answer.Status == 200) {
      if (serverToken && !serverToken->empty() && !context->Established())
        (void)context->Step(*serverToken);
      if (!context->Established())
        Fail("the server accepted an unfinished authentication");
      FContext = std::move(context);
      return;
    }
    if (answer.Status != 401)
      Fail("HTTP status " + std::to_string(answer.Status) + " during authentication");
    if (!challenge)
      throw os::EWmiAccessDenied(
          "WS-Management of " + FOptions.Host + ": the server does not offer Negotiate (" +
          (offered.empty() ? std::string("it offers no scheme") : "it offers " + offered) +
          "); HTTPS with Basic, if the host allows it, may serve");
    if (!serverToken || serverToken->empty() || context->Established())
      throw os::EWmiAccessDenied("WS-Management of " + FOptions.Host +
                                 ": access denied: the user name or password is wrong, or the "
                                 "account may not use WinRM (tried Negotiate)");
    token = context->Step(*serverToken);
    if (token.empty())
      Fail("the authentication ended without a token for the server");
  }
  Fail("the authentication took more than " + std::to_string(kMaxHandshakeRounds) + " rounds");
}

TSealedReply TSealedChannel::Send(const std::string& envelope) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool fresh = !FContext;
    if (fresh)
      Authenticate();
    std::vector<TSealedPart> parts{FContext->Seal(envelope)};
    TCurlAnswer answer;
    try {
      answer = FHttp->Exchange(FOptions.Endpoint,
                               {"Content-Type: " + SealedContentType(FContext->Protocol(), false)},
                               BuildSealedBody(FContext->Protocol(), parts));
    } catch (const os::EHttpError&) {
      FContext.reset(); // the connection, and with it the context, is gone
      throw;
    }
    if (answer.Status == 401) {
      // A new connection, or a server that dropped the context: authenticate again, once.
      FContext.reset();
      if (!fresh)
        continue;
      throw os::EWmiAccessDenied("WS-Management of " + FOptions.Host +
                                 ": access denied (HTTP 401) after a successful authentication");
    }
    const std::string type = answer.Header("content-type");
    if (!IsSealedContentType(type)) {
      if (answer.Status == 200)
        Fail("the answer was not encrypted; it was not used");
      // The service's own error page, outside the encryption.
      return {answer.Status, std::move(answer.Body)};
    }
    TSealedReply reply{answer.Status, {}};
    std::vector<TSealedPart> sealed;
    try {
      sealed = ParseSealedBody(type, answer.Body, FOptions.Http.MaxBody);
    } catch (const os::EWmiError& error) {
      FContext.reset(); // its sequence is lost; the next request starts anew
      Fail(error.what());
    }
    for (const auto& part : sealed) {
      try {
        reply.Body += FContext->Unseal(part);
      } catch (const os::EWmiError&) {
        FContext.reset();
        throw;
      }
    }
    return reply;
  }
  Fail("the server refused the security context twice");
}

} // namespace ostrel::platform::linux_os
