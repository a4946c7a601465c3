#include "core/remote/Wmi.h"
#include "platform/linux/wsman/WsmanWmi.h"
#include "support/LoopbackTcpServer.h"
#include "support/WsmanTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace ostrel::platform::linux_os {
namespace {

namespace fs = std::filesystem;
using ostrel::test::EnvelopeAttribute;
using ostrel::test::EnvelopeText;
using ostrel::test::THttpsTestServer;
using ostrel::test::THttpTestRequest;
using ostrel::test::THttpTestResponse;
using ostrel::test::TWsmanFixtureData;
using ostrel::test::TWsmanTestServer;

constexpr const char* kCimv2 = "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/";

std::string Service(const std::string& name, const std::string& state) {
  return "<p:Name>" + name + "</p:Name><p:Started>" + (state == "Running" ? "true" : "false") +
         "</p:Started><p:State>" + state + "</p:State>";
}

TWsmanFixtureData Host() {
  TWsmanFixtureData data;
  data.User = "PC7\\admin";
  data.Password = "s3cret:pass";
  data.Classes["Win32_Service"] = {Service("Alerter", "Stopped"), Service("Dhcp", "Running"),
                                   Service("Dnscache", "Running"), Service("EventLog", "Running"),
                                   Service("W32Time", "Stopped")};
  data.Classes["CIM_LogicalDisk"] = {"<p:DeviceID>X:</p:DeviceID>"};
  data.Classes["CIM_LogicalDisk:Win32_LogicalDisk"] = {"<p:DeviceID>C:</p:DeviceID>"};
  data.Classes["Win32_OperatingSystem"] = {
      "<p:Caption>Microsoft Windows 10 Pro</p:Caption><p:InstallDate><cim:Datetime>"
      "2021-06-01T09:30:00Z</cim:Datetime></p:InstallDate><p:MUILanguages>en-US</p:MUILanguages>"
      "<p:MUILanguages>de-DE</p:MUILanguages><p:Description xsi:nil=\"true\"/>"};
  data.Registry["HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"] = {
      {"ProductName", "Windows 10 Pro"},
      {"InstallDate", "dword:1622539800"},
      {"SystemRoot", "expand:%SystemDrive%\\Windows"}};
  data.Registry["HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"] = {
      {"ProcessorNameString", "Intel(R) Core(TM) i5"}};
  data.Registry["HKLM\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\1"] = {};
  data.Registry["HKU\\.DEFAULT"] = {};
  data.Registry["HKU\\S-1-5-21-1-2-3-1001"] = {};
  data.Registry["HKU\\S-1-5-21-1-2-3-1001_Classes"] = {};
  data.Sids["S-1-5-21-1-2-3-1001"] = {"alice", "PC7"};
  return data;
}

class WsmanClientTest : public ostrel::test::TCertificateSuite {
protected:
  static TWsmanSettings Settings(std::uint16_t port) {
    TWsmanSettings settings;
    settings.Transport = TWsmanTransport::Https;
    settings.Auth = TWsmanAuth::Basic; // what the fixture demands
    settings.Port = port;
    settings.CaFile = FCerts.CaCert.string();
    settings.ConnectTimeoutMs = 3000;
    settings.TimeoutMs = 5000;
    settings.PullBatch = 2;
    return settings;
  }

  // The SHA-256 of a certificate's public key in hexadecimal, by the openssl command.
  static std::string KeyHash(const fs::path& cert) {
    const std::string command = "openssl x509 -in '" + cert.string() +
                                "' -pubkey -noout | openssl pkey -pubin -outform der | "
                                "openssl dgst -sha256 -r";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[128] = {};
    const bool read = pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    if (pipe != nullptr)
      ::pclose(pipe);
    return read ? std::string(buffer).substr(0, 64) : std::string();
  }
};

TEST_F(WsmanClientTest, QueryPagesThroughEveryPullAndSendsWhatWinRmExpects) {
  TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, Host());
  os::THostCredentials credentials;
  auto locator = MakeWmiLocator(Settings(server.Port()), credentials);
  std::unique_ptr<os::IWmiServices> services;
  ASSERT_TRUE(remote::WMIConnect(*locator, "127.0.0.1", "PC7\\admin", "s3cret:pass", "root\\CIMV2",
                                 services));
  os::TInstances instances;
  const std::string wql = "SELECT * FROM Win32_Service WHERE Name <> \"x\"";
  ASSERT_EQ(remote::WMIQuery(services.get(), wql, instances), 5);
  EXPECT_EQ(remote::WMIGetValue(instances, "name", 0), "Alerter");
  EXPECT_EQ(remote::WMIGetValue(instances, "Name", 4), "W32Time");
  EXPECT_EQ(remote::WMIGetValue(instances, "Started", 1), "True");
  EXPECT_EQ(instances[2], (os::TInstanceProperties{
                              {"Name", "Dnscache"}, {"Started", "True"}, {"State", "Running"}}));

  // Identify, Enumerate, then two Pulls for five objects two at a time.
  const auto requests = server.Accepted();
  ASSERT_EQ(requests.size(), 4U);
  for (const auto& request : requests) {
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/wsman");
    EXPECT_EQ(request.Headers.at("content-type"), "application/soap+xml;charset=UTF-8");
  }
  EXPECT_NE(requests[0].Body.find("Identify"), std::string::npos);
  const std::string& enumerate = requests[1].Body;
  EXPECT_EQ(EnvelopeText(enumerate, "Action"),
            "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Enumerate");
  EXPECT_EQ(EnvelopeText(enumerate, "ResourceURI"), std::string(kCimv2) + "*");
  EXPECT_EQ(EnvelopeText(enumerate, "To"),
            "https://127.0.0.1:" + std::to_string(server.Port()) + "/wsman");
  EXPECT_EQ(EnvelopeAttribute(enumerate, "Filter", "Dialect"),
            "http://schemas.microsoft.com/wbem/wsman/1/WQL");
  EXPECT_EQ(EnvelopeText(enumerate, "Filter"), wql);
  EXPECT_EQ(EnvelopeText(requests[2].Body, "Action"),
            "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Pull");
  EXPECT_EQ(EnvelopeText(requests[2].Body, "EnumerationContext"), "uuid:ctx-1");
  EXPECT_EQ(EnvelopeText(requests[3].Body, "EnumerationContext"), "uuid:ctx-2");
  EXPECT_NE(EnvelopeText(requests[1].Body, "MessageID"),
            EnvelopeText(requests[2].Body, "MessageID"));
  remote::WMIDisconnect(services);
  EXPECT_EQ(services, nullptr);
}

TEST_F(WsmanClientTest, BareClassListsOnlyItsOwnObjectsAndKeepsValueForms) {
  TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, Host());
  os::THostCredentials credentials;
  credentials.Add("127.0.0.1", {"PC7", "admin", "s3cret:pass"}); // the host's stored login
  auto locator = MakeWmiLocator(Settings(server.Port()), credentials);
  std::unique_ptr<os::IWmiServices> services;
  ASSERT_TRUE(remote::WMIConnect(*locator, "127.0.0.1", "", "", "root\\CIMV2", services));
  os::TInstances instances;
  ASSERT_EQ(remote::WMIQuery(services.get(), "CIM_LogicalDisk", instances), 1);
  EXPECT_EQ(remote::WMIGetValue(instances, "DeviceID"), "X:");
  EXPECT_EQ(EnvelopeText(server.Accepted().back().Body, "ResourceURI"),
            std::string(kCimv2) + "CIM_LogicalDisk");
  EXPECT_EQ(EnvelopeText(server.Accepted().back().Body, "Filter"), "");

  ASSERT_EQ(remote::WMIQuery(services.get(), "Win32_OperatingSystem", instances), 1);
  EXPECT_EQ(remote::WMIGetValue(instances, "InstallDate"), "20210601093000.000000+000");
  EXPECT_EQ(remote::WMIGetValue(instances, "MUILanguages", 0, 1), "de-DE");
  EXPECT_EQ(remote::WMIGetValue(instances, "Description"), "NULL");

  // Names that would change the resource URI are refused before anything is sent.
  const auto sent = server.Requests().size();
  EXPECT_THROW((void)remote::WMIQuery(services.get(), "Win32_BIOS/../x", instances), os::EWmiError);
  EXPECT_THROW((void)remote::WMIQuery(services.get(), " select * from Win32_BIOS", instances),
               os::EWmiError);
  EXPECT_EQ(server.Requests().size(), sent);
  std::unique_ptr<os::IWmiServices> other;
  EXPECT_FALSE(remote::WMIConnect(*locator, "127.0.0.1", "", "", "root\\..\\x", other));
  EXPECT_FALSE(remote::WMIConnect(*locator, "127.0.0.1/x?", "", "", "root\\CIMV2", other));
  EXPECT_EQ(server.Requests().size(), sent);
}

TEST_F(WsmanClientTest, ServerFaultsAndRefusedLoginsBecomeErrors) {
  TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, Host());
  os::THostCredentials credentials;
  auto locator = MakeWmiLocator(Settings(server.Port()), credentials);
  std::unique_ptr<os::IWmiServices> services;
  // Wrong password, and no credentials at all: the connection fails.
  EXPECT_FALSE(
      remote::WMIConnect(*locator, "127.0.0.1", "PC7\\admin", "wrong", "root\\CIMV2", services));
  EXPECT_FALSE(remote::WMIConnect(*locator, "127.0.0.1", "", "", "root\\CIMV2", services));
  EXPECT_TRUE(server.Accepted().empty());

  // Auto never offers Basic, even over HTTPS to a server that asks for it.
  TWsmanSettings settings = Settings(server.Port());
  settings.Auth = TWsmanAuth::Auto;
  const auto before = server.Requests().size();
  EXPECT_FALSE(remote::WMIConnect(*MakeWmiLocator(settings, credentials), "127.0.0.1", "PC7\\admin",
                                  "s3cret:pass", "root\\CIMV2", services));
  const auto requests = server.Requests();
  ASSERT_GT(requests.size(), before);
  for (std::size_t i = before; i < requests.size(); ++i) {
    const auto auth = requests[i].Headers.find("authorization");
    EXPECT_TRUE(auth == requests[i].Headers.end() || !auth->second.starts_with("Basic"));
  }

  // A single scheme goes with the first request, without a challenge first.
  settings.Auth = TWsmanAuth::Basic;
  const auto asked = server.Requests().size();
  EXPECT_NE(MakeWmiLocator(settings, credentials)
                ->ConnectServer("127.0.0.1", "PC7\\admin", "s3cret:pass", "root\\CIMV2"),
            nullptr);
  ASSERT_EQ(server.Requests().size(), asked + 1);
  EXPECT_EQ(server.Requests().back().Headers.at("authorization"),
            "Basic UEM3XGFkbWluOnMzY3JldDpwYXNz"); // PC7\admin:s3cret:pass
  auto direct = MakeWmiLocator(settings, credentials);
  try {
    (void)direct->ConnectServer("127.0.0.1", "PC7\\admin", "Xyzzy-9", "root\\CIMV2");
    ADD_FAILURE() << "no error";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what()).find("access denied (HTTP 401)"), std::string::npos);
    EXPECT_EQ(std::string(error.what()).find("Xyzzy-9"), std::string::npos) << "no password shown";
  }

  ASSERT_TRUE(remote::WMIConnect(*locator, "127.0.0.1", "PC7\\admin", "s3cret:pass", "root\\CIMV2",
                                 services));
  os::TInstances instances;
  try {
    (void)remote::WMIQuery(services.get(), "Win32_NoSuchClass", instances);
    ADD_FAILURE() << "no error";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what()).find("0x80041010"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("Invalid class"), std::string::npos);
  }
  EXPECT_TRUE(instances.empty());
}

TEST_F(WsmanClientTest, BrokenEnumerationsFailAndReleaseTheirContext) {
  const std::string head = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                           "xmlns:n=\"http://schemas.xmlsoap.org/ws/2004/09/enumeration\" "
                           "xmlns:w=\"http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd\"><s:Body>";
  const std::string identify =
      head + "<i:IdentifyResponse xmlns:i=\"i\"><i:ProductVendor>M</i:ProductVendor>"
             "</i:IdentifyResponse></s:Body></s:Envelope>";
  const std::string firstPage =
      head + "<n:EnumerateResponse><n:EnumerationContext>uuid:E1</n:EnumerationContext>"
             "<w:Items><p:C xmlns:p=\"p\"><p:A>1</p:A></p:C></w:Items></n:EnumerateResponse>"
             "</s:Body></s:Envelope>";
  struct TCase {
    std::string Name;
    std::vector<THttpTestResponse> Script; // after Identify
    std::string Error;
    bool Released;
  };
  const TCase cases[] = {
      {"pull fault",
       {{200, firstPage},
        {500, ostrel::test::WsmanFaultEnvelope("w:TimedOut", "Timed out", 2150858793UL, "")}},
       "Timed out",
       true},
      {"no context and no end",
       {{200, head + "<n:EnumerateResponse><w:Items/>"
                     "</n:EnumerateResponse></s:Body></s:Envelope>"}},
       "without its end of sequence",
       false},
      {"malformed page",
       {{200, firstPage}, {200, head + "<n:PullResponse><n:Items>"}},
       "not well-formed XML",
       true},
      {"an empty pull that goes nowhere",
       {{200, firstPage},
        {200, head + "<n:PullResponse><n:EnumerationContext>uuid:E1</n:EnumerationContext>"
                     "<n:Items/></n:PullResponse></s:Body></s:Envelope>"}},
       "a pull returned nothing",
       true},
      {"no SOAP", {{200, "<html/>"}}, "not a SOAP envelope", false},
      {"proxy error page", {{502, "Bad gateway", "text/html"}}, "HTTP status 502", false},
      {"over-long answer", {{200, identify + std::string(70000, ' ')}}, "larger than", false},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    std::size_t next = 0;
    THttpsTestServer server(
        FCerts.ServerCert, FCerts.ServerKey,
        [&](const THttpTestRequest& request) -> THttpTestResponse {
          if (request.Body.find("Identify") != std::string::npos)
            return {200, identify};
          if (request.Body.find("enumeration/Release") != std::string::npos)
            return {200, head + "</s:Body></s:Envelope>"};
          return next < item.Script.size() ? item.Script[next++] : THttpTestResponse{500, ""};
        });
    TWsmanSettings settings = Settings(server.Port());
    settings.MaxAnswer = 65536;
    os::THostCredentials credentials;
    auto services =
        MakeWmiLocator(settings, credentials)->ConnectServer("127.0.0.1", "u", "p", "root\\cimv2");
    try {
      (void)services->ExecQuery("select * from C");
      ADD_FAILURE() << "no error";
    } catch (const os::EWmiError& error) {
      EXPECT_NE(std::string(error.what()).find(item.Error), std::string::npos) << error.what();
    }
    const auto requests = server.Requests();
    const bool released = EnvelopeText(requests.back().Body, "Action") ==
                          "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Release";
    EXPECT_EQ(released, item.Released);
    if (released) {
      EXPECT_EQ(EnvelopeText(requests.back().Body, "EnumerationContext"), "uuid:E1");
    }
  }
}

TEST_F(WsmanClientTest, CertificatesMustVerifyUnlessTheirKeyIsPinned) {
  TWsmanFixtureData data = Host();
  TWsmanTestServer rogue(FCerts.RogueCert, FCerts.RogueKey, data);
  // The TLS handshake may finish before the client checks the key; no HTTP request may follow.
  const auto sentNothing = [&] {
    const auto requests = rogue.Requests();
    return std::all_of(requests.begin(), requests.end(),
                       [](const THttpTestRequest& request) { return request.Method.empty(); });
  };
  os::THostCredentials credentials;
  auto settings = Settings(rogue.Port());
  try {
    (void)MakeWmiLocator(settings, credentials)
        ->ConnectServer("127.0.0.1", "PC7\\admin", "s3cret:pass", "root\\CIMV2");
    ADD_FAILURE() << "a certificate no trusted authority signed was accepted";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what()).find("127.0.0.1"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(sentNothing()) << "nothing may be sent to an unverified server";

  const std::string rogueKey = KeyHash(FCerts.RogueCert);
  const std::string serverKey = KeyHash(FCerts.ServerCert);
  ASSERT_EQ(rogueKey.size(), 64U);
  settings.PinnedKey = serverKey; // another key: refused even though the CA would not matter
  EXPECT_THROW((void)MakeWmiLocator(settings, credentials)
                   ->ConnectServer("127.0.0.1", "PC7\\admin", "s3cret:pass", "root\\CIMV2"),
               os::EWmiError);
  EXPECT_TRUE(sentNothing());

  std::string colons;
  for (std::size_t i = 0; i < rogueKey.size(); i += 2)
    colons += (i == 0 ? "" : ":") + rogueKey.substr(i, 2);
  settings.PinnedKey = colons;
  settings.CaFile.clear();
  std::unique_ptr<os::IWmiServices> services;
  EXPECT_TRUE(remote::WMIConnect(*MakeWmiLocator(settings, credentials), "127.0.0.1", "PC7\\admin",
                                 "s3cret:pass", "root\\CIMV2", services));

  settings.PinnedKey = "12:34";
  EXPECT_THROW((void)MakeWmiLocator(settings, credentials)
                   ->ConnectServer("127.0.0.1", "u", "p", "root\\CIMV2"),
               os::EWmiError);
}

TEST_F(WsmanClientTest, PlainHttpNeverSendsThePasswordAndDeadPortsFail) {
  TWsmanTestServer plain({}, {}, Host()); // demands Basic, which plain HTTP must not offer
  os::THostCredentials credentials;
  auto settings = Settings(plain.Port());
  settings.Transport = TWsmanTransport::UnencryptedHttp;
  settings.Auth = TWsmanAuth::Auto;
  std::unique_ptr<os::IWmiServices> services;
  EXPECT_FALSE(remote::WMIConnect(*MakeWmiLocator(settings, credentials), "127.0.0.1", "PC7\\admin",
                                  "s3cret:pass", "root\\CIMV2", services));
  const auto requests = plain.Requests();
  ASSERT_FALSE(requests.empty());
  for (const auto& request : requests) {
    const auto auth = request.Headers.find("authorization");
    EXPECT_TRUE(auth == request.Headers.end() || !auth->second.starts_with("Basic"));
  }

  // Basic alone is refused over plain HTTP before anything is sent.
  settings.Auth = TWsmanAuth::Basic;
  const auto before = plain.Requests().size();
  try {
    (void)MakeWmiLocator(settings, credentials)
        ->ConnectServer("127.0.0.1", "PC7\\admin", "s3cret:pass", "root\\CIMV2");
    ADD_FAILURE() << "no error";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what()).find("used only over HTTPS"), std::string::npos);
  }
  EXPECT_EQ(plain.Requests().size(), before);
  settings.Auth = TWsmanAuth::Auto;

  // HTTPS to a port that speaks plain HTTP, and a port where nothing listens.
  settings.Transport = TWsmanTransport::Https;
  EXPECT_FALSE(remote::WMIConnect(*MakeWmiLocator(settings, credentials), "127.0.0.1", "u", "p",
                                  "root\\CIMV2", services));
  const std::uint16_t closed = ostrel::test::UnusedLoopbackPort();
  settings.Port = closed;
  try {
    (void)MakeWmiLocator(settings, credentials)
        ->ConnectServer("127.0.0.1", "u", "p", "root\\CIMV2");
    ADD_FAILURE() << "no error";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what()).find("WinRM is not enabled on 127.0.0.1"),
              std::string::npos)
        << error.what();
  }
  EXPECT_THROW(
      (void)MakeWmiLocator(settings, credentials)->ConnectServer("", "", "", "root\\CIMV2"),
      os::EWmiError);
}

TEST_F(WsmanClientTest, RegistryReadsThroughStdRegProv) {
  TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, Host());
  os::THostCredentials credentials;
  auto registry = MakeRemoteRegistry(Settings(server.Port()), credentials);
  EXPECT_EQ(registry->Connect("127.0.0.1", os::TRegistryHive::LocalMachine), nullptr)
      << "no stored credentials";
  credentials.Add("127.0.0.1", {"PC7", "admin", "s3cret:pass"});
  auto hklm = registry->Connect("127.0.0.1", os::TRegistryHive::LocalMachine);
  ASSERT_NE(hklm, nullptr);
  const std::string version = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  EXPECT_EQ(hklm->ReadString(version, "ProductName"), "Windows 10 Pro");
  EXPECT_EQ(hklm->ReadString(version, "SystemRoot"), "%SystemDrive%\\Windows");
  EXPECT_EQ(hklm->ReadString(version, "InstallDate"), std::nullopt);
  EXPECT_EQ(hklm->ReadString(version, "Missing"), std::nullopt);
  EXPECT_EQ(hklm->ReadDword(version, "InstallDate"), 1622539800U);
  EXPECT_EQ(hklm->ReadDword(version, "ProductName"), std::nullopt);
  EXPECT_TRUE(hklm->OpenKey(version));
  EXPECT_FALSE(hklm->OpenKey("SOFTWARE\\Nothing"));
  EXPECT_EQ(hklm->EnumKeys("HARDWARE\\DESCRIPTION\\System\\CentralProcessor"),
            (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(hklm->EnumKeys("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\1"),
            std::vector<std::string>{});
  EXPECT_EQ(hklm->EnumKeys("SOFTWARE\\Nothing"), std::nullopt);

  const std::string sent = server.Accepted().back().Body;
  EXPECT_EQ(EnvelopeText(sent, "Action"),
            "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/default/StdRegProv/EnumKey");
  EXPECT_EQ(EnvelopeText(sent, "hDefKey"), "2147483650");
  EXPECT_EQ(EnvelopeText(sent, "sSubKeyName"), "SOFTWARE\\Nothing");

  auto users = registry->Connect("127.0.0.1", os::TRegistryHive::Users);
  ASSERT_NE(users, nullptr);
  EXPECT_EQ(users->EnumKeys(""), (std::vector<std::string>{".DEFAULT", "S-1-5-21-1-2-3-1001",
                                                           "S-1-5-21-1-2-3-1001_Classes"}));
  EXPECT_EQ(EnvelopeText(server.Accepted().back().Body, "hDefKey"), "2147483651");

  std::string name = "old";
  std::string domain = "old";
  EXPECT_EQ(registry->LookupAccountSid("127.0.0.1", "S-1-5-21-1-2-3-1001", name, domain), 0U);
  EXPECT_EQ(name, "alice");
  EXPECT_EQ(domain, "PC7");
  const std::string get = server.Accepted().back().Body;
  EXPECT_EQ(EnvelopeText(get, "ResourceURI"), std::string(kCimv2) + "Win32_SID");
  EXPECT_EQ(EnvelopeAttribute(get, "Selector", "Name"), "SID");
  EXPECT_EQ(EnvelopeText(get, "Selector"), "S-1-5-21-1-2-3-1001");

  EXPECT_EQ(registry->LookupAccountSid("127.0.0.1", "S-1-5-21-9-9-9-500", name, domain), 1332U);
  EXPECT_EQ(name, "");
  EXPECT_EQ(registry->LookupAccountSid("127.0.0.1", "S-1-5-21\"><x", name, domain), 1337U);
  credentials.RemoveAll("127.0.0.1");
  credentials.Add("127.0.0.1", {"", "admin", "bad"});
  EXPECT_EQ(registry->LookupAccountSid("127.0.0.1", "S-1-5-21-1-2-3-1001", name, domain), 5U);
  EXPECT_EQ(registry->Connect("", os::TRegistryHive::LocalMachine), nullptr);

  auto settings = Settings(ostrel::test::UnusedLoopbackPort());
  EXPECT_EQ(MakeRemoteRegistry(settings, credentials)
                ->LookupAccountSid("127.0.0.1", "S-1-5-21-1-2-3-1001", name, domain),
            1722U);
}

} // namespace
} // namespace ostrel::platform::linux_os
