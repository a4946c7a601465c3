#pragma once

#include "core/os/Wmi.h"
#include "core/remote/WsmanXml.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/wsman/WsmanChannel.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ostrel::platform::linux_os {

// The SOAP codec of WS-Management (pure, in the core) as this client speaks it.
using remote::BuildEnumerate;
using remote::BuildGet;
using remote::BuildIdentify;
using remote::BuildInvoke;
using remote::BuildMethodCall;
using remote::BuildPull;
using remote::BuildRelease;
using remote::CimDatetime;
using remote::CimInterval;
using remote::FormatWsmanObject;
using remote::FormatWsmanProperty;
using remote::kActionEnumerate;
using remote::kActionGet;
using remote::kActionPull;
using remote::kActionRelease;
using remote::kWqlDialect;
using remote::kWsmanWmiPrefix;
using remote::NewMessageId;
using remote::ParseWsmanAnswer;
using remote::TWsmanAnswer;
using remote::TWsmanHeader;
using remote::TWsmanObject;
using remote::TWsmanPairs;
using remote::TWsmanProperty;
using remote::TWsmanValue;
using remote::WsmanFaultCode;
using remote::WsmanFaultText;

// How a user name and password are presented. Auto: Negotiate (Kerberos, else NTLM); Basic
// only over HTTPS and only when chosen.
enum class TWsmanAuth { Auto, Basic, Ntlm, Negotiate, Kerberos };

// How the SOAP bodies travel. EncryptedHttp: plain HTTP (5985) with every body sealed by the
// Negotiate, Kerberos or NTLM security context, as a Windows host accepts out of the box. Https:
// TLS (5986), the certificate checked. UnencryptedHttp: readable bodies over plain HTTP, only for
// hosts that allow unencrypted traffic; never Basic there.
enum class TWsmanTransport { EncryptedHttp, Https, UnencryptedHttp };

// How to reach the WS-Management service of Windows hosts.
struct TWsmanSettings {
  TWsmanTransport Transport = TWsmanTransport::EncryptedHttp;
  int Port = 0; // 0: 5986 for HTTPS, 5985 otherwise
  // Accept a server whose public key has this SHA-256 (64 hex digits, ":" allowed, or libcurl's
  // "sha256//BASE64"), whatever signed its certificate; otherwise the certificate must verify.
  std::string PinnedKey;
  std::string CaFile; // trusted authorities; empty: the system's
  TWsmanAuth Auth = TWsmanAuth::Auto;
  long ConnectTimeoutMs = 10000;
  long TimeoutMs = 60000;           // one exchange
  std::size_t MaxAnswer = 8u << 20; // bytes of one answer
  std::size_t MaxObjects = 100000;  // objects of one enumeration
  std::size_t PullBatch = 100;      // objects asked for per Pull
};

// "DOMAIN\user" or "user"; no credentials when User is empty.
struct TWsmanCredential {
  std::string User;
  std::string Password;
};

// A fault the server answered with; Code() is its WS-Management or WMI error code (0: none).
class EWsmanFault : public os::EWmiFault {
public:
  using os::EWmiFault::EWmiFault;
};

// The server refused the credentials (HTTP 401).
class EWsmanDenied : public os::EWmiAccessDenied {
public:
  using os::EWmiAccessDenied::EWmiAccessDenied;
};

// "basic", "ntlm", "negotiate", "kerberos" or "auto" (any case); null for another text.
[[nodiscard]] std::optional<TWsmanAuth> ParseWsmanAuth(std::string_view text);
// "http" (encrypted), "https" or "unencrypted" (any case); null for another text.
[[nodiscard]] std::optional<TWsmanTransport> ParseWsmanTransport(std::string_view text);

// The pinned-key text in libcurl's form; raises os::EWmiError for a text of neither form.
[[nodiscard]] std::string CurlPinnedKey(const std::string& pin);

// A WS-Management client of one host. Every call blocks at most the settings' time-outs and
// raises os::EWmiError (EWsmanFault, EWsmanDenied) with a text for the user.
class TWsmanClient {
public:
  // Raises os::EWmiError for a host name that cannot be part of a URL or a bad pinned key.
  TWsmanClient(const std::string& host, TWsmanSettings settings, TWsmanCredential credential);

  [[nodiscard]] const std::string& Endpoint() const { return FEndpoint; }

  // The service's identity (ProtocolVersion, ProductVendor, ProductVersion).
  TWsmanObject Identify();
  // Every object of the resource URI, or those of a WQL query over it (`wql` not empty).
  std::vector<TWsmanObject> Enumerate(const std::string& resourceUri, const std::string& wql);
  // The same, handing each answer's objects to `sink` as they arrive (no MaxObjects limit); a
  // sink that returns false ends the enumeration, which is then released.
  void EnumerateEach(const std::string& resourceUri, const std::string& wql,
                     const std::function<bool(std::vector<TWsmanObject>&&)>& sink);
  TWsmanObject Get(const std::string& resourceUri, const TWsmanPairs& selectors);
  // The method's output parameters (ReturnValue among them).
  TWsmanObject Invoke(const std::string& resourceUri, const std::string& method,
                      const TWsmanPairs& selectors, const TWsmanPairs& parameters);
  // Invoke with arguments that may be embedded instances.
  TWsmanObject CallMethod(const std::string& resourceUri, const std::string& method,
                          const TWsmanPairs& selectors,
                          const std::vector<os::TMethodArgument>& arguments);

private:
  TWsmanHeader Header(const std::string& resourceUri, std::string_view action) const;
  TWsmanAnswer Exchange(const std::string& envelope);
  [[nodiscard]] TWsmanObject Output(TWsmanAnswer answer, const std::string& method) const;
  [[nodiscard]] std::unique_ptr<TCurlHttpClient> MakeHttpClient() const;

  TWsmanSettings FSettings;
  TWsmanCredential FCredential;
  std::unique_ptr<TCurlHttpClient> FHttp;  // made on first use; keeps its connection
  std::unique_ptr<TSealedChannel> FSealed; // instead of FHttp with EncryptedHttp
  std::string FHost;
  std::string FEndpoint;
};

} // namespace ostrel::platform::linux_os
