#pragma once

#include "support/HttpsTestServer.h"
#include "support/WsmanGssAcceptor.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::test {

// A WS-Management service of a made-up Windows host for tests, over THttpsTestServer, answering
// as WinRM does: Identify, Enumerate (class URIs and WQL "select ... from CLASS"), Pull in pages,
// Release, Get of Win32_SID, the StdRegProv registry methods, and the methods of other WMI classes
// that the fixture's Methods answer (each call kept for the test: Invocations()). Objects are XML
// fragments of properties ("<p:Name>PC7</p:Name>..."), wrapped in their class element when
// answered. A method call as the service received it.
struct TWsmanInvocation {
  std::string ClassName; // the resource URI's class
  std::string Method;
  std::map<std::string, std::string> Selectors; // the instance's keys; empty for a class method
  std::string Input; // the <METHOD_INPUT> element as sent, with its parameters
};

// What a method answers: its output properties ("<p:ReturnValue>0</p:ReturnValue>"), or a fault
// when FaultCode is not 0.
struct TWsmanMethodAnswer {
  std::string Output;
  unsigned long FaultCode = 0;
  std::string FaultSubcode = "w:InternalError";
  std::string FaultReason;
};
using TWsmanMethod = std::function<TWsmanMethodAnswer(const TWsmanInvocation&)>;

struct TWsmanFixtureData {
  // Class name -> objects (property XML); a "Base:Derived" key lists a subclass's objects under
  // the base class's enumeration too.
  std::map<std::string, std::vector<std::string>> Classes;
  // HKLM/HKU key path -> value name -> text ("dword:" prefix for a DWORD value, "expand:" for
  // REG_EXPAND_SZ); the sub-keys of a key are the paths one level below it.
  std::map<std::string, std::map<std::string, std::string>> Registry;
  std::map<std::string, std::pair<std::string, std::string>> Sids; // SID -> account, domain
  std::string User; // Basic credentials the service demands; empty: none
  std::string Password;
  std::size_t PageSize = 2; // objects per Enumerate / Pull answer
  // "CLASS.METHOD" -> its answer, for methods of WMI classes (class or instance methods).
  std::map<std::string, TWsmanMethod> Methods;
  // Keep only the objects a WQL statement's WHERE condition matches (as TWqlTestFilter reads
  // it; a condition it cannot read is a fault). Off: every object of the class.
  bool FilterWhere = false;
  // Demand a Negotiate logon through GSSAPI (TGssAcceptor) on a kept-alive connection and
  // encrypted bodies, as a Windows host as it ships; plain bodies get HTTP 401.
  bool RequireEncryption = false;
  // Close the connection after the first challenge of each logon, as a server that drops it
  // mid-handshake.
  bool CloseDuringLogon = false;
  // Changes the sealed bytes of each encrypted answer before it is sent (tampering tests).
  std::function<void(std::string&)> TamperSealed;
};

class TWsmanTestServer {
public:
  // HTTPS with the certificate and key; plain HTTP when cert is empty.
  TWsmanTestServer(const std::filesystem::path& cert, const std::filesystem::path& key,
                   TWsmanFixtureData data);

  [[nodiscard]] std::uint16_t Port() const { return FServer->Port(); }
  [[nodiscard]] std::vector<THttpTestRequest> Requests() const { return FServer->Requests(); }
  // Requests that reached the service (authenticated when credentials are demanded; unsealed
  // when encryption is).
  [[nodiscard]] std::vector<THttpTestRequest> Accepted() const;
  // The method calls answered, in order.
  [[nodiscard]] std::vector<TWsmanInvocation> Invocations() const;

private:
  THttpTestResponse Answer(const THttpTestRequest& request);
  THttpTestResponse AnswerSealed(const THttpTestRequest& request);
  THttpTestResponse AnswerMethod(const std::string& body, const std::string& action,
                                 const std::string& uri);

  TWsmanFixtureData FData;
  std::map<std::string, std::vector<std::string>> FOpen; // context -> remaining items
  int FNextContext = 0;
  mutable std::mutex FInvocationsLock;
  std::vector<TWsmanInvocation> FInvocations;                       // guarded by FInvocationsLock
  std::map<std::uint64_t, std::unique_ptr<TGssAcceptor>> FContexts; // per connection
  mutable std::mutex FUnsealedLock;
  std::vector<THttpTestRequest> FUnsealed; // guarded by FUnsealedLock
  std::unique_ptr<THttpsTestServer> FServer;
};

// The text of the first element of that local name in an envelope; empty when absent.
std::string EnvelopeText(const std::string& xml, const std::string& localName);
// The value of the first attribute of that name on that element.
std::string EnvelopeAttribute(const std::string& xml, const std::string& localName,
                              const std::string& attribute);
// A fault envelope as WinRM sends for a WMI error.
std::string WsmanFaultEnvelope(const std::string& subcode, const std::string& reason,
                               unsigned long code, const std::string& message);

} // namespace ostrel::test
