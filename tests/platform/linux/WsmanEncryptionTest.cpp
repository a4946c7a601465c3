#include "core/remote/Wmi.h"
#include "platform/linux/wsman/WsmanWmi.h"
#include "support/LoopbackTcpServer.h"
#include "support/WsmanTestServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <unistd.h>

namespace ostrel::platform::linux_os {
namespace {

namespace fs = std::filesystem;
using ostrel::test::TWsmanFixtureData;
using ostrel::test::TWsmanTestServer;

constexpr const char* kOs = "Microsoft Windows 11 Pro";

TWsmanFixtureData EncryptedHost() {
  TWsmanFixtureData data;
  data.RequireEncryption = true;
  data.PageSize = 2;
  data.Classes["Win32_OperatingSystem"] = {std::string("<p:Caption>") + kOs +
                                           "</p:Caption><p:Version>10.0.22631</p:Version>"};
  data.Classes["Win32_Service"] = {"<p:Name>Alerter</p:Name>", "<p:Name>Dhcp</p:Name>",
                                   "<p:Name>Dnscache</p:Name>", "<p:Name>EventLog</p:Name>",
                                   "<p:Name>W32Time</p:Name>"};
  return data;
}

// The fixture's and the client's GSSAPI in a sandbox: NTLM users from a file of ours, and a
// Kerberos configuration that knows no realm and never looks anything up in DNS, so that no
// packet leaves the machine.
class WsmanEncryptionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    FFolder = fs::temp_directory_path() / ("ostrel-wsman-gss-" + std::to_string(::getpid()));
    fs::create_directories(FFolder);
    std::ofstream(FFolder / "ntlm-users") << "PC7:admin:s3cret-pass\n";
    std::ofstream(FFolder / "krb5.conf")
        << "[libdefaults]\n dns_lookup_kdc = false\n dns_lookup_realm = false\n"
           " dns_canonicalize_hostname = false\n rdns = false\n";
    for (const auto& [name, value] :
         {std::pair<const char*, fs::path>{"NTLM_USER_FILE", FFolder / "ntlm-users"},
          {"KRB5_CONFIG", FFolder / "krb5.conf"},
          {"KRB5CCNAME", "FILE:" + (FFolder / "no-ccache").string()},
          {"KRB5_KTNAME", "FILE:" + (FFolder / "no-keytab").string()}}) {
      const char* old = std::getenv(name);
      FSaved.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
      ::setenv(name, value.c_str(), 1);
    }
  }
  static void TearDownTestSuite() {
    for (const auto& [name, value] : FSaved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    FSaved.clear();
    fs::remove_all(FFolder);
  }

  static TWsmanSettings Settings(std::uint16_t port, TWsmanAuth auth = TWsmanAuth::Ntlm) {
    TWsmanSettings settings; // encrypted HTTP is the default
    settings.Auth = auth;
    settings.Port = port;
    settings.ConnectTimeoutMs = 3000;
    settings.TimeoutMs = 5000;
    settings.PullBatch = 2;
    return settings;
  }

  static std::unique_ptr<os::IWmiServices> Connect(const TWsmanSettings& settings,
                                                   const std::string& password = "s3cret-pass") {
    os::THostCredentials none;
    return MakeWmiLocator(settings, none)
        ->ConnectServer("127.0.0.1", "PC7\\admin", password, "root\\CIMV2");
  }

  static std::string Caption(os::IWmiServices& services) {
    os::TInstances instances;
    (void)remote::WMIQuery(&services, "select Caption from Win32_OperatingSystem", instances);
    for (const auto& instance : instances)
      for (const auto& property : instance)
        if (property.Name == "Caption")
          return property.Value;
    return {};
  }

  static inline fs::path FFolder;
  static inline std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(WsmanEncryptionTest, QueryWorksAndNothingOnTheWireIsReadable) {
  for (const TWsmanAuth auth : {TWsmanAuth::Ntlm, TWsmanAuth::Negotiate}) {
    SCOPED_TRACE(auth == TWsmanAuth::Ntlm ? "NTLM" : "Negotiate");
    TWsmanTestServer server({}, {}, EncryptedHost());
    auto services = Connect(Settings(server.Port(), auth));
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(Caption(*services), kOs);
    os::TInstances instances;
    ASSERT_TRUE(remote::WMIQuery(services.get(), "select Name from Win32_Service", instances));
    EXPECT_EQ(instances.size(), 5U) << "three pulls over the same security context";

    // The service read the query; the wire held neither it, nor SOAP, nor the password.
    bool queried = false;
    for (const auto& request : server.Accepted())
      queried = queried || request.Body.find("from Win32_OperatingSystem") != std::string::npos;
    EXPECT_TRUE(queried);
    std::set<std::uint64_t> connections;
    int logons = 0;
    for (const auto& request : server.Requests()) {
      connections.insert(request.Connection);
      logons += request.Headers.count("authorization") != 0 ? 1 : 0;
      for (const char* secret : {"Win32_", "Envelope", "s3cret", "admin", "<s:"})
        EXPECT_EQ(request.Body.find(secret), std::string::npos) << secret;
    }
    EXPECT_EQ(connections.size(), 1U) << "one kept-alive connection";
    EXPECT_LE(logons, 3) << "one handshake for every request";
  }
}

TEST_F(WsmanEncryptionTest, TamperedAnswerIsRefusedAndTheNextQueryStartsAnew) {
  auto data = EncryptedHost();
  auto tamper = std::make_shared<bool>(false);
  data.TamperSealed = [tamper](std::string& sealed) {
    if (*tamper && !sealed.empty())
      sealed[sealed.size() / 2] = static_cast<char>(sealed[sealed.size() / 2] ^ 0x01);
  };
  TWsmanTestServer server({}, {}, data);
  auto services = Connect(Settings(server.Port()));
  ASSERT_NE(services, nullptr);
  *tamper = true;
  os::TInstances instances;
  try {
    (void)services->ExecQuery("select Caption from Win32_OperatingSystem");
    ADD_FAILURE() << "a tampered answer was used";
  } catch (const os::EWmiError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("WS-Management of 127.0.0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("integrity check"), std::string::npos) << text;
    EXPECT_EQ(text.find(kOs), std::string::npos) << text;
  }
  *tamper = false;
  EXPECT_EQ(Caption(*services), kOs) << "a new security context after the refused answer";
}

TEST_F(WsmanEncryptionTest, RefusedLogonsAreClearPerHostErrors) {
  TWsmanTestServer server({}, {}, EncryptedHost());
  try {
    (void)Connect(Settings(server.Port()), "Wrong-Pass-9");
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (const os::EWmiAccessDenied& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("WS-Management of 127.0.0.1: access denied"), std::string::npos) << text;
    EXPECT_NE(text.find("password is wrong"), std::string::npos) << text;
    EXPECT_EQ(text.find("Wrong-Pass-9"), std::string::npos) << "no password shown";
  }
  EXPECT_TRUE(server.Accepted().empty());

  // Basic is never sent over plain HTTP, encrypted or not.
  auto basic = Settings(server.Port(), TWsmanAuth::Basic);
  EXPECT_THROW((void)Connect(basic), os::EWmiError);
  for (const auto& request : server.Requests()) {
    const auto auth = request.Headers.find("authorization");
    EXPECT_TRUE(auth == request.Headers.end() || auth->second.starts_with("Negotiate "));
  }

  // Nothing listening: WinRM is not enabled there.
  try {
    (void)Connect(Settings(ostrel::test::UnusedLoopbackPort()));
    ADD_FAILURE() << "no error";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what()).find("WinRM is not enabled on 127.0.0.1"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(WsmanEncryptionTest, WithoutAUserTheCredentialsGssapiFindsLogOn) {
  TWsmanTestServer server({}, {}, EncryptedHost());
  os::THostCredentials none;
  // NTLM_USER_FILE stands for the user's own credentials here, as a ticket cache would.
  auto services = MakeWmiLocator(Settings(server.Port(), TWsmanAuth::Negotiate), none)
                      ->ConnectServer("127.0.0.1", "", "", "root\\CIMV2");
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(Caption(*services), kOs);
}

TEST_F(WsmanEncryptionTest, GssapiFailuresCarryGssapisOwnText) {
  TWsmanTestServer server({}, {}, EncryptedHost());
  const std::string users = std::getenv("NTLM_USER_FILE");
  const struct {
    TWsmanAuth Auth;
    std::string User;
    std::vector<std::string> Texts;
  } cases[] = {
      // A realm without a KDC (the sandbox's configuration looks none up).
      {TWsmanAuth::Kerberos, "admin@EXAMPLE.TEST", {"Cannot find KDC for realm \"EXAMPLE.TEST\""}},
      // No user, no ticket and no NTLM credentials: say how to get some.
      {TWsmanAuth::Negotiate, "", {"no credentials of the current user", "kinit"}},
  };
  ::unsetenv("NTLM_USER_FILE");
  for (const auto& item : cases) {
    SCOPED_TRACE(item.User);
    os::THostCredentials none;
    try {
      (void)MakeWmiLocator(Settings(server.Port(), item.Auth), none)
          ->ConnectServer("127.0.0.1", item.User, item.User.empty() ? "" : "pw", "root\\CIMV2");
      ADD_FAILURE() << "no error";
    } catch (const os::EWmiError& error) {
      const std::string text = error.what();
      EXPECT_TRUE(text.starts_with("WS-Management of 127.0.0.1: ")) << text;
      for (const auto& part : item.Texts)
        EXPECT_NE(text.find(part), std::string::npos) << text;
    }
  }
  ::setenv("NTLM_USER_FILE", users.c_str(), 1);
  EXPECT_TRUE(server.Accepted().empty());
}

TEST_F(WsmanEncryptionTest, ConnectionClosedMidHandshakeIsAClearError) {
  auto data = EncryptedHost();
  data.CloseDuringLogon = true;
  TWsmanTestServer server({}, {}, data);
  try {
    (void)Connect(Settings(server.Port()));
    ADD_FAILURE() << "no error";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("WS-Management of 127.0.0.1: the server closed the connection during "
                        "authentication"),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(server.Accepted().empty());
}

TEST_F(WsmanEncryptionTest, ServerThatRequiresEncryptionRefusesPlainBodies) {
  TWsmanTestServer server({}, {}, EncryptedHost());
  auto settings = Settings(server.Port(), TWsmanAuth::Auto);
  settings.Transport = TWsmanTransport::UnencryptedHttp;
  try {
    (void)Connect(settings);
    ADD_FAILURE() << "a plain body was answered";
  } catch (const os::EWmiError& error) {
    EXPECT_NE(std::string(error.what()).find("refuses unencrypted traffic"), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(server.Accepted().empty()) << "no plain body reached the service";
}

TEST_F(WsmanEncryptionTest, DroppedConnectionGetsANewSecurityContext) {
  TWsmanTestServer server({}, {}, EncryptedHost());
  auto first = Connect(Settings(server.Port()));
  ASSERT_NE(first, nullptr);
  // A second client makes the server drop the first one's idle connection.
  auto second = Connect(Settings(server.Port()));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Caption(*second), kOs);
  EXPECT_EQ(Caption(*first), kOs);
  std::set<std::uint64_t> connections;
  for (const auto& request : server.Requests())
    connections.insert(request.Connection);
  EXPECT_EQ(connections.size(), 3U) << "the first client came back on a new connection";
}

// pywinrm, a client used against real Windows hosts, with its own NTLM and message encryption,
// against the same fixture: when it and Ostrel both work, the framing is the one Windows reads.
TEST_F(WsmanEncryptionTest, PywinrmReadsTheFixtureWithMessageEncryption) {
  if (std::system("/usr/bin/python3 -c 'import winrm, requests_ntlm' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-winrm (with python3-requests-ntlm) is not installed";
  TWsmanTestServer server({}, {}, EncryptedHost());
  const fs::path script = FFolder / "pywinrm.py";
  std::ofstream(script)
      << "import sys, winrm\n"
         "from winrm.protocol import Protocol\n"
         "p = Protocol(endpoint='http://127.0.0.1:" +
             std::to_string(server.Port()) +
             "/wsman', transport='ntlm', username='PC7\\\\admin', password='s3cret-pass', "
             "message_encryption='always', read_timeout_sec=10, operation_timeout_sec=5)\n"
             "envelope = ('<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" '\n"
             " 'xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" '\n"
             " 'xmlns:n=\"http://schemas.xmlsoap.org/ws/2004/09/enumeration\" '\n"
             " 'xmlns:w=\"http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd\"><s:Header>'\n"
             " '<a:Action>http://schemas.xmlsoap.org/ws/2004/09/enumeration/Enumerate</a:Action>'\n"
             " '<w:ResourceURI>http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/"
             "Win32_OperatingSystem</w:ResourceURI>'\n"
             " '</s:Header><s:Body><n:Enumerate><w:OptimizeEnumeration/></n:Enumerate>'\n"
             " '</s:Body></s:Envelope>')\n"
             "for _ in range(2):\n"
             "    sys.stdout.write(p.send_message(envelope).decode() + '\\n')\n";
  // ntlm_auth hashes with MD4, which OpenSSL 3 keeps in its legacy provider.
  std::ofstream(FFolder / "openssl.cnf")
      << "openssl_conf = openssl_init\n[openssl_init]\nproviders = provider_sect\n"
         "[provider_sect]\ndefault = default_sect\nlegacy = legacy_sect\n[default_sect]\n"
         "activate = 1\n[legacy_sect]\nactivate = 1\n";
  const std::string command = "OPENSSL_CONF='" + (FFolder / "openssl.cnf").string() +
                              "' timeout 30 /usr/bin/python3 '" + script.string() + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr && output.size() < 1000000)
    output += buffer;
  EXPECT_EQ(::pclose(pipe), 0) << output;
  EXPECT_NE(output.find(kOs), std::string::npos) << output;
  ASSERT_EQ(server.Accepted().size(), 2U) << "both requests arrived sealed";
  for (const auto& request : server.Requests())
    EXPECT_EQ(request.Body.find("Win32_OperatingSystem"), std::string::npos);
}

} // namespace
} // namespace ostrel::platform::linux_os
