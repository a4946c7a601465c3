#include "core/explorer/windows/WmiServiceReader.h"

#include "core/explorer/windows/FakeWmi.h"
#include "core/remote/SystemMessage.h"

#include <gtest/gtest.h>

namespace ostrel::explorer::windows {
namespace {

using test::TFakeWmiHost;
using test::TFakeWmiLocator;

constexpr const char* kQuery =
    "SELECT Name, DisplayName, State, StartMode, PathName, ServiceType FROM Win32_Service";

TEST(WmiServiceReaderTest, ServicesMapStartModeStateTypeAndUnquotedPath) {
  TFakeWmiHost host;
  host.Answers[kQuery] = {
      {{"DisplayName", "Print Spooler"},
       {"Name", "Spooler"},
       {"PathName", "C:\\Windows\\System32\\spoolsv.exe"},
       {"ServiceType", "Own Process"},
       {"StartMode", "Auto"},
       {"State", "Running"}},
      {{"DisplayName", "My Service"},
       {"Name", "MySvc"},
       {"PathName", "\"C:\\Program Files\\My App\\svc.exe\" -k \"a b\""},
       {"ServiceType", "Share Process"},
       {"StartMode", "Manual"},
       {"State", "Start Pending"}},
      // Configuration unreadable: WMI answers nulls.
      {{"DisplayName", "Locked"},
       {"Name", "Locked"},
       {"PathName", "NULL"},
       {"ServiceType", "NULL"},
       {"StartMode", "NULL"},
       {"State", "Unknown"}},
  };
  TFakeWmiLocator locator(host);
  TWmiServiceReader reader(locator);
  os::TServices services(1);
  ASSERT_EQ(reader.GetServices("pc7", services), 0U);
  ASSERT_EQ(services.size(), 3U);
  EXPECT_EQ(services[0], (os::TServiceRecord{"Spooler", "Automatic", "Print Spooler",
                                             "C:\\Windows\\System32\\spoolsv.exe", 4,
                                             os::TServiceType::svcOwnProcess}));
  EXPECT_EQ(services[1].CmdLine, "C:\\Program Files\\My App\\svc.exe -k a b");
  EXPECT_EQ(services[1].Status, 2U);
  EXPECT_EQ(services[1].Typ, os::TServiceType::svcSharedProcess);
  EXPECT_EQ(services[2], (os::TServiceRecord{"Locked", "?", "Locked", "", os::kServiceStateUnknown,
                                             os::TServiceType::svcUnknown}));
  EXPECT_EQ(host.Connections, std::vector<std::string>{"pc7|||root\\CIMV2"});
}

TEST(WmiServiceReaderTest, EveryWmiNameMapsToItsCode) {
  struct TCase {
    const char* StartMode;
    const char* Startup;
    const char* State;
    std::uint32_t Status;
    const char* Type;
    os::TServiceType Typ;
  };
  const TCase cases[] = {
      {"Boot", "Boot", "Stopped", 1, "Kernel Driver", os::TServiceType::svcKernelDriver},
      {"System", "System", "Stop Pending", 3, "File System Driver",
       os::TServiceType::svcFileSystemDriver},
      {"Disabled", "Disabled", "Continue Pending", 5, "Adapter", os::TServiceType::svcAdapter},
      {"auto", "Automatic", "Pause Pending", 6, "Recognizer Driver",
       os::TServiceType::svcRecognizerDriver},
      {"Unknown", "?", "Paused", 7, "Interactive Process",
       os::TServiceType::svcDesktopInteractiveProcess},
      {"", "?", "", os::kServiceStateUnknown, "Unknown", os::TServiceType::svcUnknown},
  };
  for (const auto& c : cases) {
    const auto record =
        ServiceFromWmi({{"StartMode", c.StartMode}, {"State", c.State}, {"ServiceType", c.Type}});
    EXPECT_EQ(record.Startup, c.Startup) << c.StartMode;
    EXPECT_EQ(record.Status, c.Status) << c.State;
    EXPECT_EQ(record.Typ, c.Typ) << c.Type;
  }
}

TEST(WmiServiceReaderTest, FailuresBecomeStatusesAndLeaveNoServices) {
  struct TCase {
    const char* Name;
    std::function<void()> Connect;
    bool Answer;
    std::uint32_t Status;
  };
  const TCase cases[] = {
      {"refused credentials", [] { throw os::EWmiAccessDenied("401"); }, true, 5},
      {"unreachable", [] { throw os::EWmiError("connection refused"); }, true, 1722},
      {"WMI denies", [] { throw os::EWmiFault("denied", 0x80041003UL); }, true, 5},
      {"class missing", {}, false, 50},
  };
  for (const auto& c : cases) {
    TFakeWmiHost host;
    host.Connect = c.Connect;
    if (c.Answer)
      host.Answers[kQuery] = {{{"Name", "A"}}};
    TFakeWmiLocator locator(host);
    TWmiServiceReader reader(locator);
    os::TServices services(1);
    EXPECT_EQ(reader.GetServices("pc7", services), c.Status) << c.Name;
    EXPECT_TRUE(services.empty()) << c.Name;
  }
}

TEST(WmiServiceReaderTest, ControlCallsTheServiceInstanceAndMapsItsAnswer) {
  TFakeWmiHost host;
  std::string answer = "0";
  host.Method = [&](const test::TMethodCall&) {
    return os::TInstanceProperties{{"ReturnValue", answer}};
  };
  TFakeWmiLocator locator(host);
  TWmiServiceReader reader(locator);
  EXPECT_EQ(reader.ControlService("pc7", "Spooler", os::TServiceControl::Start), 0U);
  EXPECT_EQ(reader.ControlService("pc7", "Spooler", os::TServiceControl::Stop), 0U);
  ASSERT_EQ(host.Calls.size(), 2U);
  EXPECT_EQ(host.Calls[0].ClassName, "Win32_Service");
  EXPECT_EQ(host.Calls[0].Keys, (os::TInstanceProperties{{"Name", "Spooler"}}));
  EXPECT_EQ(host.Calls[0].Method, "StartService");
  EXPECT_EQ(host.Calls[1].Method, "StopService");

  struct TCase {
    const char* ReturnValue;
    std::uint32_t Status;
  };
  const TCase cases[] = {{"2", 5},    {"10", 1056}, {"14", 1058}, {"3", 1051},    {"6", 1062},
                         {"8", 1066}, {"24", 1066}, {"99", 1066}, {"NULL", 1066}, {"21", 87}};
  for (const auto& c : cases) {
    answer = c.ReturnValue;
    const auto status = reader.ControlService("pc7", "Spooler", os::TServiceControl::Start);
    EXPECT_EQ(status, c.Status) << c.ReturnValue;
    EXPECT_EQ(remote::SystemMessageText(status).find("Unknown error"), std::string::npos)
        << c.ReturnValue;
  }
}

TEST(WmiServiceReaderTest, ControlOfAMissingServiceOrWithoutANameFails) {
  TFakeWmiHost host;
  host.Method = [](const test::TMethodCall&) -> os::TInstanceProperties {
    throw os::EWmiFault("Not found", 0x80041002UL);
  };
  TFakeWmiLocator locator(host);
  TWmiServiceReader reader(locator);
  EXPECT_EQ(reader.ControlService("pc7", "Nope", os::TServiceControl::Start), 1060U);
  EXPECT_EQ(reader.ControlService("pc7", "", os::TServiceControl::Stop), 87U);
  EXPECT_EQ(host.Calls.size(), 1U);
}

} // namespace
} // namespace ostrel::explorer::windows
