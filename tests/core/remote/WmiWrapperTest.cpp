#include "core/remote/Wmi.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ostrel::remote {
namespace {

// Records which call a query became; answers with fixed objects or raises.
class TFakeServices final : public os::IWmiServices {
public:
  explicit TFakeServices(os::TInstances answer, std::vector<std::string>* calls)
      : FAnswer(std::move(answer)), FCalls(calls) {}
  os::TInstances ExecQuery(const std::string& wql) override {
    FCalls->push_back("ExecQuery:" + wql);
    return FAnswer;
  }
  os::TInstances InstancesOf(const std::string& className) override {
    FCalls->push_back("InstancesOf:" + className);
    if (className.find(' ') != std::string::npos)
      throw os::EWmiError("Invalid class");
    return FAnswer;
  }
  os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                     const std::string& method,
                                     const std::vector<os::TMethodArgument>&) override {
    throw os::EWmiError("no method " + method + " here");
  }

private:
  os::TInstances FAnswer;
  std::vector<std::string>* FCalls;
};

class TFakeLocator final : public os::IWmiLocator {
public:
  std::function<std::unique_ptr<os::IWmiServices>()> Connect;
  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string&, const std::string&,
                                                  const std::string&, const std::string&) override {
    return Connect();
  }
};

const os::TInstances kAdapters = {
    {{"Description", " Intel(R) Ethernet  "},
     {"IPAddress", "192.168.1.7|fe80::1"},
     {"DNSServerSearchOrder", "|10.0.0.1||10.0.0.2|"},
     {"DHCPEnabled", "True"},
     {"DNSDomain", "NULL"},
     {"GatewayCostMetric", "0;256"}},
    {{"Description", "Loopback"}, {"IPAddress", "127.0.0.1"}},
};

TEST(WmiWrapperTest, BareClassNamesListInstancesAndOnlyALeadingSelectIsAQuery) {
  struct TCase {
    std::string Query;
    std::string Call;
    int Result;
  };
  const TCase cases[] = {
      {"Win32_BIOS", "InstancesOf:Win32_BIOS", 2},
      {"SELECT * FROM Win32_BIOS", "ExecQuery:SELECT * FROM Win32_BIOS", 2},
      {"select Name from Win32_Processor", "ExecQuery:select Name from Win32_Processor", 2},
      {"SeLeCt x", "ExecQuery:SeLeCt x", 2},
      // Blanks before the keyword make it a class name, which WMI refuses.
      {"  select * from Win32_BIOS", "InstancesOf:  select * from Win32_BIOS", -2},
      {"SELEC", "InstancesOf:SELEC", 2},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Query);
    std::vector<std::string> calls;
    TFakeServices services(kAdapters, &calls);
    os::TInstances instances = {{{"stale", "x"}}};
    if (item.Result < 0) {
      EXPECT_THROW((void)WMIQuery(&services, item.Query, instances), os::EWmiError);
      EXPECT_TRUE(instances.empty()) << "the previous result must not survive a failed query";
    } else {
      EXPECT_EQ(WMIQuery(&services, item.Query, instances), item.Result);
      EXPECT_EQ(instances, kAdapters);
    }
    EXPECT_EQ(calls, std::vector<std::string>{item.Call});
  }
  os::TInstances instances = kAdapters;
  EXPECT_EQ(WMIQuery(nullptr, "Win32_BIOS", instances), -1);
  EXPECT_TRUE(instances.empty());
}

TEST(WmiWrapperTest, GetValuePicksTrimmedElementsByCaseInsensitiveName) {
  struct TCase {
    std::string Name;
    std::size_t Object;
    std::size_t Element;
    std::string Expected;
  };
  const TCase cases[] = {
      {"Description", 0, 0, "Intel(R) Ethernet"},
      {"description", 0, 0, "Intel(R) Ethernet"},
      {"DESCRIPTION", 1, 0, "Loopback"},
      {"IPAddress", 0, 0, "192.168.1.7"},
      {"IPAddress", 0, 1, "fe80::1"},
      {"IPAddress", 0, 2, ""},
      {"IPAddress", 1, 0, "127.0.0.1"},
      {"IPAddress", 1, 1, "127.0.0.1"}, // no "|": the whole value, whatever the element
      // Runs of "|" and leading or trailing ones count as one separator.
      {"DNSServerSearchOrder", 0, 0, "10.0.0.1"},
      {"DNSServerSearchOrder", 0, 1, "10.0.0.2"},
      {"DNSServerSearchOrder", 0, 2, ""},
      {"GatewayCostMetric", 0, 1, "0;256"}, // integer arrays are not split
      {"DNSDomain", 0, 0, "NULL"},
      {"DHCPEnabled", 0, 0, "True"},
      {"NoSuchProperty", 0, 0, ""},
      {"Description", 2, 0, ""},
      {"Description", static_cast<std::size_t>(-1), 0, ""},
      {"", 0, 0, ""},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name + " " + std::to_string(item.Object) + " " +
                 std::to_string(item.Element));
    EXPECT_EQ(WMIGetValue(kAdapters, item.Name, item.Object, item.Element), item.Expected);
  }
  EXPECT_EQ(WMIGetValue({}, "Description"), "");
  EXPECT_EQ(WMIGetValue({{{"A", "x"}, {"a", "second"}}}, "A"), "x"); // the first match wins
}

TEST(WmiWrapperTest, ConnectTurnsEveryFailureIntoFalse) {
  TFakeLocator locator;
  std::vector<std::string> calls;
  std::unique_ptr<os::IWmiServices> services = std::make_unique<TFakeServices>(kAdapters, &calls);
  locator.Connect = []() -> std::unique_ptr<os::IWmiServices> {
    throw os::EWmiError("access denied");
  };
  EXPECT_FALSE(WMIConnect(locator, "pc7", "u", "p", "root\\CIMV2", services));
  EXPECT_EQ(services, nullptr);
  locator.Connect = []() -> std::unique_ptr<os::IWmiServices> {
    throw std::runtime_error("anything else");
  };
  EXPECT_FALSE(WMIConnect(locator, "pc7", "u", "p", "root\\CIMV2", services));
  locator.Connect = [] { return std::unique_ptr<os::IWmiServices>(); };
  EXPECT_FALSE(WMIConnect(locator, "pc7", "u", "p", "root\\CIMV2", services));
  locator.Connect = [&] { return std::make_unique<TFakeServices>(kAdapters, &calls); };
  ASSERT_TRUE(WMIConnect(locator, "pc7", "u", "p", "root\\CIMV2", services));
  os::TInstances instances;
  EXPECT_EQ(WMIQuery(services.get(), "Win32_NetworkAdapterConfiguration", instances), 2);
  WMIDisconnect(services);
  EXPECT_EQ(services, nullptr);
  WMIDisconnect(services); // twice is harmless
  EXPECT_EQ(WMIQuery(services.get(), "Win32_BIOS", instances), -1);
}

} // namespace
} // namespace ostrel::remote
