#include "platform/linux/wsman/WsmanClient.h"

#include "platform/linux/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace ostrel::platform::linux_os {

namespace {

bool ValidHost(std::string_view host) {
  return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == ':' ||
           c == '_';
  });
}

} // namespace

std::optional<TWsmanAuth> ParseWsmanAuth(std::string_view text) {
  std::string lower;
  for (const char c : text)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "auto")
    return TWsmanAuth::Auto;
  if (lower == "basic")
    return TWsmanAuth::Basic;
  if (lower == "ntlm")
    return TWsmanAuth::Ntlm;
  if (lower == "negotiate")
    return TWsmanAuth::Negotiate;
  if (lower == "kerberos")
    return TWsmanAuth::Kerberos;
  return std::nullopt;
}

std::optional<TWsmanTransport> ParseWsmanTransport(std::string_view text) {
  std::string lower;
  for (const char c : text)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "http" || lower == "encrypted")
    return TWsmanTransport::EncryptedHttp;
  if (lower == "https")
    return TWsmanTransport::Https;
  if (lower == "unencrypted")
    return TWsmanTransport::UnencryptedHttp;
  return std::nullopt;
}

std::string CurlPinnedKey(const std::string& pin) {
  if (pin.starts_with("sha256//"))
    return pin;
  std::string hex;
  for (const char c : pin)
    if (c != ':' && c != ' ')
      hex += c;
  if (hex.size() != 64 || !std::all_of(hex.begin(), hex.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
      }))
    throw os::EWmiError("the pinned key '" + pin +
                        "' is neither 64 hexadecimal digits nor sha256//BASE64");
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return "sha256//" + Base64Encode(bytes);
}

TWsmanClient::TWsmanClient(const std::string& host, TWsmanSettings settings,
                           TWsmanCredential credential)
    : FSettings(std::move(settings)), FCredential(std::move(credential)), FHost(host) {
  if (!ValidHost(host))
    throw os::EWmiError("'" + host + "' is not a host name or address");
  if (!FSettings.PinnedKey.empty())
    FSettings.PinnedKey = CurlPinnedKey(FSettings.PinnedKey);
  const bool https = FSettings.Transport == TWsmanTransport::Https;
  if (!https && FSettings.Auth == TWsmanAuth::Basic)
    throw os::EWmiError("Basic authentication sends the password readable; it is used only "
                        "over HTTPS (choose HTTPS, or Negotiate, Kerberos or NTLM)");
  const int port = FSettings.Port != 0 ? FSettings.Port : (https ? 5986 : 5985);
  const bool literal6 = host.find(':') != std::string::npos;
  FEndpoint = std::string(https ? "https" : "http") + "://" + (literal6 ? "[" + host + "]" : host) +
              ":" + std::to_string(port) + "/wsman";
}

TWsmanHeader TWsmanClient::Header(const std::string& resourceUri, std::string_view action) const {
  TWsmanHeader header;
  header.To = FEndpoint;
  header.ResourceUri = resourceUri;
  header.Action = action;
  header.MessageId = NewMessageId();
  header.OperationTimeoutMs = FSettings.TimeoutMs;
  return header;
}

std::unique_ptr<TCurlHttpClient> TWsmanClient::MakeHttpClient() const {
  TCurlOptions options;
  options.ConnectTimeoutMs = FSettings.ConnectTimeoutMs;
  options.TimeoutMs = FSettings.TimeoutMs;
  options.MaxBody = FSettings.MaxAnswer;
  options.CaFile = FSettings.CaFile;
  options.PinnedPublicKey = FSettings.PinnedKey;
  if (!FCredential.User.empty()) {
    options.User = FCredential.User;
    options.Password = FCredential.Password;
    switch (FSettings.Auth) {
    case TWsmanAuth::Auto:
      options.AuthMethods = CURLAUTH_NTLM | CURLAUTH_NEGOTIATE;
      break;
    case TWsmanAuth::Basic:
      options.AuthMethods = CURLAUTH_BASIC;
      break;
    case TWsmanAuth::Ntlm:
      options.AuthMethods = CURLAUTH_NTLM;
      break;
    case TWsmanAuth::Negotiate:
    case TWsmanAuth::Kerberos:
      options.AuthMethods = CURLAUTH_NEGOTIATE;
      break;
    }
  }
  options.KeepConnection = true;
  return std::make_unique<TCurlHttpClient>(options);
}

TWsmanAnswer TWsmanClient::Exchange(const std::string& envelope) {
  os::THttpResponse response;
  if (FSettings.Transport == TWsmanTransport::EncryptedHttp) {
    if (!FSealed) {
      TSealedChannelOptions options;
      options.Host = FHost;
      options.Endpoint = FEndpoint;
      options.Mechanism = FSettings.Auth == TWsmanAuth::Ntlm       ? TGssMechanism::Ntlm
                          : FSettings.Auth == TWsmanAuth::Kerberos ? TGssMechanism::Kerberos
                                                                   : TGssMechanism::Negotiate;
      options.User = FCredential.User;
      options.Password = FCredential.Password;
      options.Http.ConnectTimeoutMs = FSettings.ConnectTimeoutMs;
      options.Http.TimeoutMs = FSettings.TimeoutMs;
      options.Http.MaxBody = FSettings.MaxAnswer;
      FSealed = std::make_unique<TSealedChannel>(std::move(options));
    }
  }
  try {
    if (FSealed) {
      auto reply = FSealed->Send(envelope);
      response.Status = reply.Status;
      response.Body = std::move(reply.Body);
    } else {
      if (!FHttp)
        FHttp = MakeHttpClient();
      response = FHttp->Post(FEndpoint, "application/soap+xml;charset=UTF-8", envelope);
    }
  } catch (const os::EHttpError& error) {
    std::string text = error.what();
    if (text.starts_with(FEndpoint + ": "))
      text.erase(0, FEndpoint.size() + 2);
    if (text.find("Failed to connect") != std::string::npos ||
        text.find("Couldn't connect") != std::string::npos)
      throw os::EWmiError("WinRM is not enabled on " + FHost + " (nothing accepts connections at " +
                          FEndpoint + "): " + text);
    throw os::EWmiError("WS-Management of " + FHost + ": " + text);
  }
  if (response.Status == 401)
    throw EWsmanDenied(
        "WS-Management of " + FHost +
        ": access denied (HTTP 401); the user name or password is wrong, or the server accepts "
        "none of the offered authentication methods" +
        (FSettings.Transport == TWsmanTransport::UnencryptedHttp
             ? ", or it refuses unencrypted traffic (the default, encrypted HTTP, serves then)"
             : ""));
  if (response.Status != 200) {
    const std::string fault = WsmanFaultText(response.Body);
    if (!fault.empty())
      throw EWsmanFault(fault, WsmanFaultCode(response.Body));
    throw os::EWmiError("WS-Management of " + FHost + ": HTTP status " +
                        std::to_string(response.Status));
  }
  return ParseWsmanAnswer(response.Body);
}

TWsmanObject TWsmanClient::Identify() {
  auto answer = Exchange(BuildIdentify(Header({}, {})));
  if (answer.Objects.empty() || answer.Objects.front().ClassName != "IdentifyResponse")
    throw os::EWmiError("WS-Management of " + FHost + ": no identity in the answer");
  return std::move(answer.Objects.front());
}

std::vector<TWsmanObject> TWsmanClient::Enumerate(const std::string& resourceUri,
                                                  const std::string& wql) {
  std::vector<TWsmanObject> objects;
  EnumerateEach(resourceUri, wql, [&](std::vector<TWsmanObject>&& page) {
    for (auto& object : page)
      objects.push_back(std::move(object));
    if (objects.size() > FSettings.MaxObjects)
      throw os::EWmiError("WS-Management of " + FHost + ": more than " +
                          std::to_string(FSettings.MaxObjects) + " objects");
    return true;
  });
  return objects;
}

void TWsmanClient::EnumerateEach(const std::string& resourceUri, const std::string& wql,
                                 const std::function<bool(std::vector<TWsmanObject>&&)>& sink) {
  auto answer =
      Exchange(BuildEnumerate(Header(resourceUri, kActionEnumerate), wql, FSettings.PullBatch));
  if (!answer.IsEnumeration)
    throw os::EWmiError("WS-Management of " + FHost + ": the answer is not an enumeration");
  std::string context = answer.EnumerationContext;
  bool end = answer.EndOfSequence;
  const auto release = [&] {
    if (end || context.empty())
      return;
    try {
      (void)Exchange(BuildRelease(Header(resourceUri, kActionRelease), context));
    } catch (const os::EWmiError&) {
      // the original error, or the caller's stop, is what counts
    }
  };
  try {
    if (!sink(std::move(answer.Objects))) {
      release();
      return;
    }
    while (!end) {
      if (context.empty())
        throw os::EWmiError("WS-Management of " + FHost +
                            ": the enumeration ended without its end of sequence");
      auto page =
          Exchange(BuildPull(Header(resourceUri, kActionPull), context, FSettings.PullBatch));
      if (!page.IsEnumeration)
        throw os::EWmiError("WS-Management of " + FHost + ": the answer is not a pull response");
      if (page.Objects.empty() && !page.EndOfSequence && page.EnumerationContext == context)
        throw os::EWmiError("WS-Management of " + FHost + ": a pull returned nothing");
      if (!page.EnumerationContext.empty())
        context = page.EnumerationContext;
      end = page.EndOfSequence;
      if (!sink(std::move(page.Objects))) {
        release();
        return;
      }
    }
  } catch (const os::EWmiError&) {
    release();
    throw;
  }
}

TWsmanObject TWsmanClient::Get(const std::string& resourceUri, const TWsmanPairs& selectors) {
  auto header = Header(resourceUri, kActionGet);
  header.Selectors = selectors;
  auto answer = Exchange(BuildGet(header));
  if (answer.Objects.empty())
    throw os::EWmiError("WS-Management of " + FHost + ": the answer holds no object");
  return std::move(answer.Objects.front());
}

TWsmanObject TWsmanClient::Invoke(const std::string& resourceUri, const std::string& method,
                                  const TWsmanPairs& selectors, const TWsmanPairs& parameters) {
  auto header = Header(resourceUri, {});
  header.Selectors = selectors;
  return Output(Exchange(BuildInvoke(header, method, parameters)), method);
}

TWsmanObject TWsmanClient::CallMethod(const std::string& resourceUri, const std::string& method,
                                      const TWsmanPairs& selectors,
                                      const std::vector<os::TMethodArgument>& arguments) {
  auto header = Header(resourceUri, {});
  header.Selectors = selectors;
  return Output(Exchange(BuildMethodCall(header, method, arguments)), method);
}

TWsmanObject TWsmanClient::Output(TWsmanAnswer answer, const std::string& method) const {
  if (answer.Objects.empty() || answer.Objects.front().ClassName != method + "_OUTPUT")
    throw os::EWmiError("WS-Management of " + FHost + ": the answer holds no output of " + method);
  return std::move(answer.Objects.front());
}

} // namespace ostrel::platform::linux_os
