#include "core/explorer/windows/RegistrySoftwareReader.h"
#include "core/explorer/windows/WmiProcessReader.h"
#include "core/explorer/windows/WmiRemoteActions.h"
#include "core/explorer/windows/WmiServiceReader.h"
#include "core/explorer/windows/WmiTerminalSessionReader.h"
#include "core/remote/WsmanXml.h"
#include "platform/linux/wsman/WsmanWmi.h"
#include "support/WsmanTestServer.h"

#include <gtest/gtest.h>

namespace ostrel::platform::linux_os {
namespace {

using ostrel::test::EnvelopeAttribute;
using ostrel::test::EnvelopeText;
using ostrel::test::TWsmanFixtureData;
using ostrel::test::TWsmanInvocation;
using ostrel::test::TWsmanMethodAnswer;
using ostrel::test::TWsmanTestServer;

constexpr const char* kCimv2Resource = "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/";
constexpr const char* kOsName =
    "Microsoft Windows 10 Pro|C:\\WINDOWS|\\Device\\Harddisk0\\Partition2";

TWsmanMethodAnswer Output(std::string properties) {
  TWsmanMethodAnswer answer;
  answer.Output = std::move(properties);
  return answer;
}

// An endpoint reference as WinRM writes the references of an association.
std::string Reference(const std::string& role, const std::string& className,
                      const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string selectors;
  for (const auto& [name, value] : keys)
    selectors += "<w:Selector Name=\"" + name + "\">" + value + "</w:Selector>";
  return "<p:" + role +
         "><a:Address>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:Address>"
         "<a:ReferenceParameters><w:ResourceURI>" +
         kCimv2Resource + className + "</w:ResourceURI><w:SelectorSet>" + selectors +
         "</w:SelectorSet></a:ReferenceParameters></p:" + role + ">";
}

std::string Process(const std::string& pid, const std::string& name) {
  return "<p:Name>" + name + "</p:Name><p:ProcessId>" + pid +
         "</p:ProcessId><p:SessionId>1</p:SessionId><p:ThreadCount>3</p:ThreadCount>"
         "<p:WorkingSetSize>4096</p:WorkingSetSize>";
}

TWsmanFixtureData MethodsHost() {
  TWsmanFixtureData data;
  data.User = "PC7\\admin";
  data.Password = "s3cret";
  data.Classes["Win32_OperatingSystem"] = {std::string("<p:Name>") + kOsName + "</p:Name>"};
  data.Classes["Win32_Process"] = {Process("812", "explorer.exe"), Process("2000", "a.exe")};
  data.Classes["Win32_LoggedOnUser"] = {
      Reference("Antecedent", "Win32_Account", {{"Domain", "CORP"}, {"Name", "alice"}}) +
      Reference("Dependent", "Win32_LogonSession", {{"LogonId", "4711"}})};
  data.Classes["Win32_SessionProcess"] = {
      Reference("Antecedent", "Win32_LogonSession", {{"LogonId", "4711"}}) +
      Reference("Dependent", "Win32_Process", {{"Handle", "812"}})};
  data.Classes["Win32_Service"] = {
      "<p:DisplayName>My &amp; Service</p:DisplayName><p:Name>MySvc</p:Name><p:PathName>"
      "&quot;C:\\Program Files\\My\\svc.exe&quot; -k</p:PathName><p:ServiceType>Share "
      "Process</p:ServiceType><p:StartMode>Auto</p:StartMode><p:State>Running</p:State>"};
  data.Classes["Win32_LogonSession"] = {"<p:LogonId>4711</p:LogonId><p:LogonType>10</p:LogonType>"};
  data.Methods["Win32_Service.StartService"] = [](const TWsmanInvocation& call) {
    if (call.Selectors.at("Name") == "Nope")
      return TWsmanMethodAnswer{{}, 2147749890UL, "w:ObjectNotFound", "Not found"};
    return Output(call.Selectors.at("Name") == "Busy" ? "<p:ReturnValue>10</p:ReturnValue>"
                                                      : "<p:ReturnValue>0</p:ReturnValue>");
  };
  data.Methods["Win32_Process.Create"] = [](const TWsmanInvocation& call) {
    if (EnvelopeText(call.Input, "CommandLine").starts_with("missing"))
      return Output("<p:ProcessId xsi:nil=\"true\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
                    "<p:ReturnValue>9</p:ReturnValue>");
    return Output("<p:ProcessId>4242</p:ProcessId><p:ReturnValue>0</p:ReturnValue>");
  };
  data.Methods["Win32_Process.GetOwner"] = [](const TWsmanInvocation& call) {
    return Output(call.Selectors.at("Handle") == "2000"
                      ? "<p:Domain>CORP</p:Domain><p:ReturnValue>0</p:ReturnValue>"
                        "<p:User>bob</p:User>"
                      : "<p:ReturnValue>2</p:ReturnValue>");
  };
  const auto shutdown = [](const TWsmanInvocation&) {
    return Output("<p:ReturnValue>0</p:ReturnValue>");
  };
  data.Methods["Win32_OperatingSystem.Win32Shutdown"] = shutdown;
  data.Methods["Win32_OperatingSystem.Win32ShutdownTracker"] = shutdown;
  data.Registry["HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{A1}"] = {
      {"DisplayName", "Tool"}, {"DisplayVersion", "2.0"}, {"InstallDate", "20210315"}};
  data.Registry["HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KB1"] = {};
  return data;
}

class WsmanMethodsTest : public ostrel::test::TCertificateSuite {
protected:
  void SetUp() override {
    ostrel::test::TCertificateSuite::SetUp();
    if (IsSkipped())
      return;
    FServer =
        std::make_unique<TWsmanTestServer>(FCerts.ServerCert, FCerts.ServerKey, MethodsHost());
    TWsmanSettings settings;
    settings.Transport = TWsmanTransport::Https;
    settings.Auth = TWsmanAuth::Basic; // what the fixture demands
    settings.Port = FServer->Port();
    settings.CaFile = FCerts.CaCert.string();
    settings.ConnectTimeoutMs = 3000;
    settings.TimeoutMs = 5000;
    FCredentials.Add("127.0.0.1", {"PC7", "admin", "s3cret"});
    FLocator = MakeWmiLocator(settings, FCredentials);
    FRegistry = MakeRemoteRegistry(settings, FCredentials);
  }

  std::unique_ptr<TWsmanTestServer> FServer;
  os::THostCredentials FCredentials;
  std::unique_ptr<os::IWmiLocator> FLocator;
  std::unique_ptr<os::IRemoteRegistry> FRegistry;
};

TEST_F(WsmanMethodsTest, ServiceControlCallsTheInstanceNamedByItsKey) {
  explorer::windows::TWmiServiceReader reader(*FLocator);
  EXPECT_EQ(reader.ControlService("127.0.0.1", "Spooler", os::TServiceControl::Start), 0U);
  EXPECT_EQ(reader.ControlService("127.0.0.1", "Busy", os::TServiceControl::Start), 1056U);
  EXPECT_EQ(reader.ControlService("127.0.0.1", "Nope", os::TServiceControl::Start), 1060U);
  EXPECT_EQ(reader.ControlService("127.0.0.1", "Spooler", os::TServiceControl::Stop), 1727U)
      << "a method the host lacks";
  const auto calls = FServer->Invocations();
  ASSERT_EQ(calls.size(), 4U);
  EXPECT_EQ(calls[0].ClassName, "Win32_Service");
  EXPECT_EQ(calls[0].Method, "StartService");
  EXPECT_EQ(calls[0].Selectors, (std::map<std::string, std::string>{{"Name", "Spooler"}}));
  EXPECT_EQ(calls[0].Input,
            "<x:StartService_INPUT xmlns:x=\"" + std::string(kCimv2Resource) + "Win32_Service\"/>");
  EXPECT_EQ(calls[3].Method, "StopService");
  EXPECT_EQ(EnvelopeText(FServer->Accepted()[1].Body, "Action"),
            std::string(kCimv2Resource) + "Win32_Service/StartService");

  FCredentials.RemoveAll("127.0.0.1");
  FCredentials.Add("127.0.0.1", {"PC7", "admin", "wrong"});
  EXPECT_EQ(reader.ControlService("127.0.0.1", "Spooler", os::TServiceControl::Start), 5U);
}

TEST_F(WsmanMethodsTest, ServicesAndSessionsReadThroughQueries) {
  os::TServices services;
  ASSERT_EQ(explorer::windows::TWmiServiceReader(*FLocator).GetServices("127.0.0.1", services), 0U);
  EXPECT_EQ(services, (os::TServices{{"MySvc", "Automatic", "My & Service",
                                      "C:\\Program Files\\My\\svc.exe -k", 4,
                                      os::TServiceType::svcSharedProcess}}));
  os::TTerminalSessions sessions;
  ASSERT_EQ(explorer::windows::TWmiTerminalSessionReader(*FLocator).GetTerminalSessions("127.0.0.1",
                                                                                        sessions),
            0U);
  ASSERT_EQ(sessions.size(), 1U);
  EXPECT_EQ(sessions[0].ID, 1U);
  EXPECT_EQ(sessions[0].WinSta, "RDP-Tcp");
  EXPECT_EQ(sessions[0].Username, "alice");
  EXPECT_EQ(sessions[0].ClientName, "");

  FCredentials.RemoveAll("127.0.0.1");
  EXPECT_EQ(explorer::windows::TWmiServiceReader(*FLocator).GetServices("127.0.0.1", services), 5U);
  EXPECT_EQ(explorer::windows::TWmiServiceReader(*FLocator).GetServices("127.0.0.1:1", services),
            1722U);
}

TEST_F(WsmanMethodsTest, CreateSendsTheCommandAndAnEmbeddedStartupInstance) {
  explorer::windows::TWmiRemoteActions actions(*FLocator);
  EXPECT_EQ(actions.Execute("127.0.0.1", "PC7\\admin", "s3cret", "cmd /c echo <a & b>"), 4242U);
  const auto calls = FServer->Invocations();
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_TRUE(calls[0].Selectors.empty());
  EXPECT_EQ(calls[0].Input,
            "<x:Create_INPUT xmlns:x=\"" + std::string(kCimv2Resource) +
                "Win32_Process\"><x:CommandLine>cmd /c echo &lt;a &amp; b&gt;</x:CommandLine>"
                "<x:ProcessStartupInformation xmlns:e=\"" +
                kCimv2Resource +
                "Win32_ProcessStartup\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "xsi:type=\"e:Win32_ProcessStartup_Type\"><e:ShowWindow>10</e:ShowWindow>"
                "<e:WinstationDesktop>Winsta0\\default</e:WinstationDesktop>"
                "</x:ProcessStartupInformation></x:Create_INPUT>");
  EXPECT_EQ(EnvelopeText(calls[0].Input, "CommandLine"), "cmd /c echo <a & b>");

  try {
    (void)actions.Execute("127.0.0.1", "PC7\\admin", "s3cret", "missing.exe");
    ADD_FAILURE() << "a failed Create reported success";
  } catch (const os::EWmiError& error) {
    EXPECT_STREQ(error.what(), "127.0.0.1 did not start the program: Path not found (9).");
  }
  EXPECT_THROW((void)actions.Execute("127.0.0.1", "PC7\\admin", "bad", "x.exe"),
               os::EWmiAccessDenied);
  EXPECT_EQ(FServer->Invocations().size(), 2U) << "a refused logon calls nothing";
}

TEST_F(WsmanMethodsTest, ShutdownCallsTheOperatingSystemByItsName) {
  explorer::windows::TWmiRemoteActions actions(*FLocator);
  actions.Shutdown("127.0.0.1", "", "", {"", 0, true, true});
  actions.Shutdown("127.0.0.1", "", "", {"Back in 5", 20, false, false});
  const auto calls = FServer->Invocations();
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].ClassName, "Win32_OperatingSystem");
  EXPECT_EQ(calls[0].Method, "Win32Shutdown");
  EXPECT_EQ(calls[0].Selectors, (std::map<std::string, std::string>{{"Name", kOsName}}));
  EXPECT_EQ(EnvelopeText(calls[0].Input, "Flags"), "6");
  EXPECT_EQ(calls[1].Method, "Win32ShutdownTracker");
  EXPECT_EQ(EnvelopeText(calls[1].Input, "Timeout"), "20");
  EXPECT_EQ(EnvelopeText(calls[1].Input, "Comment"), "Back in 5");
  EXPECT_EQ(EnvelopeText(calls[1].Input, "Flags"), "1");
}

TEST_F(WsmanMethodsTest, ProcessOwnersComeFromReferencesThenFromGetOwner) {
  explorer::windows::TWmiProcessReader reader(*FLocator);
  os::TProcList processes;
  ASSERT_EQ(reader.GetProcesses("127.0.0.1", processes), 0U);
  ASSERT_EQ(processes.size(), 2U);
  EXPECT_EQ(processes[0], (os::TProcRecord{812, 1, "explorer.exe", "alice", 3, 4096}));
  EXPECT_EQ(processes[1].Username, "bob");
  const auto calls = FServer->Invocations();
  ASSERT_EQ(calls.size(), 1U) << "GetOwner only for the process the references left unknown";
  EXPECT_EQ(calls[0].Selectors, (std::map<std::string, std::string>{{"Handle", "2000"}}));
}

TEST_F(WsmanMethodsTest, SoftwareFromTheUninstallKey) {
  explorer::windows::TRegistrySoftwareReader reader(*FRegistry);
  os::TSoftware software;
  ASSERT_EQ(reader.GetSoftware("127.0.0.1", software), 0U);
  EXPECT_EQ(software,
            (os::TSoftware{{"Tool", "2.0", "", model::TDateTime::FromDate(2021, 3, 15)}}));
  FCredentials.RemoveAll("127.0.0.1");
  EXPECT_EQ(reader.GetSoftware("127.0.0.1", software), 1722U);
  EXPECT_TRUE(software.empty());
}

TEST(WsmanMethodCallTest, NamesThatAreNoWordsAreRefusedBeforeAnythingIsSent) {
  TWsmanHeader header;
  header.ResourceUri = std::string(kCimv2Resource) + "Win32_Process";
  const os::TMethodArgument good{"CommandLine", "x", {}, {}};
  const std::vector<std::pair<std::string, std::vector<os::TMethodArgument>>> bad = {
      {"Create\"><x:Evil", {good}},
      {"Create", {{"Command Line", "x", {}, {}}}},
      {"Create", {{"P", {}, "Win32_ProcessStartup\" a=\"", {}}}},
      {"Create", {{"P", {}, "Win32_ProcessStartup", {{"Show/Window", "1"}}}}},
      {"1Create", {good}},
      {"", {good}},
  };
  for (const auto& [method, arguments] : bad)
    EXPECT_THROW((void)BuildMethodCall(header, method, arguments), os::EWmiError) << method;
  const std::string body = BuildMethodCall(header, "Create", {good, {"Empty", "", {}, {}}});
  EXPECT_EQ(EnvelopeText(body, "Action"), std::string(kCimv2Resource) + "Win32_Process/Create");
  EXPECT_NE(body.find("<x:Empty/>"), std::string::npos) << body;
}

} // namespace
} // namespace ostrel::platform::linux_os
