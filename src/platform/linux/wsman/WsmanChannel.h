#pragma once

#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/wsman/WsmanGss.h"

#include <memory>
#include <string>

namespace ostrel::platform::linux_os {

// What the channel needs to reach one endpoint over plain HTTP with message encryption.
struct TSealedChannelOptions {
  std::string Host;     // for the service name HTTP@Host and the messages
  std::string Endpoint; // http://host:port/wsman
  TGssMechanism Mechanism = TGssMechanism::Negotiate;
  std::string User; // empty: the credentials GSSAPI finds
  std::string Password;
  TCurlOptions Http; // time-outs and size limit; KeepConnection is set
};

// The status and the plain SOAP text of one exchange.
struct TSealedReply {
  long Status = 0;
  std::string Body;
};

// Plain HTTP whose SOAP bodies are sealed by a GSSAPI security context, in both directions. The
// context is made by an "Authorization: Negotiate" handshake on the kept-alive connection it
// belongs to, and made anew when the server no longer knows it (the connection dropped). Raises
// os::EHttpError when the connection fails, os::EWmiError (os::EWmiAccessDenied for refused
// credentials) with a text for the user otherwise; an answer that fails its integrity check is
// an error, never data.
class TSealedChannel {
public:
  explicit TSealedChannel(TSealedChannelOptions options);
  TSealedReply Send(const std::string& envelope);

private:
  void Authenticate();
  [[noreturn]] void Fail(const std::string& what) const;

  TSealedChannelOptions FOptions;
  std::unique_ptr<TCurlHttpClient> FHttp;
  std::unique_ptr<TGssContext> FContext; // null until authenticated on the current connection
};

} // namespace ostrel::platform::linux_os
