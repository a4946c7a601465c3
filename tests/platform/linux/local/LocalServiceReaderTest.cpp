#include "platform/linux/local/LocalServiceReader.h"
#include "platform/linux/local/LogindSessionReader.h"

#include "FakeSystemBus.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::platform::linux_os {
namespace {

using os::TServiceRecord;
using os::TServiceType;
using testing::FakeExecStart;
using testing::FakeText;
using testing::TFakeSystemBus;

constexpr const char* kUnitPath = "/org/freedesktop/systemd1/unit/";

// The object path of a unit, escaped as systemd does ("." is "_2e").
std::string UnitPath(const std::string& name) {
  std::string path = kUnitPath;
  for (const char c : name)
    path += c == '.' ? std::string("_2e") : std::string(1, c);
  return path;
}

void AddUnit(TFakeSystemBus& fake, const std::string& name, const std::string& load,
             const std::string& active, const std::string& description) {
  fake.Units.push_back({name, description, load, active, UnitPath(name)});
}

void SetProperty(TFakeSystemBus& fake, const std::string& unit, const std::string& property,
                 testing::TFakeValue value) {
  fake.Properties[UnitPath(unit) + "|" + property] = std::move(value);
}

#define START_FAKE(fake)                                                                           \
  do {                                                                                             \
    std::string why;                                                                               \
    if (!(fake).Start(why))                                                                        \
      GTEST_SKIP() << "no private D-Bus daemon here: " << why;                                     \
  } while (false)

TEST(LocalServiceReaderTest, MapsUnitFileAndActiveStates) {
  const std::vector<std::pair<std::string, std::string>> startups = {
      {"enabled", "Automatic"},
      {"enabled-runtime", "Automatic"},
      {"generated", "Automatic"},
      {"disabled", "Manual"},
      {"static", "Manual"},
      {"indirect", "Manual"},
      {"", "Manual"},
      {"masked", "Disabled"},
      {"masked-runtime", "Disabled"},
      {"bad", "?"},
      {"something-new", "?"}};
  for (const auto& [state, startup] : startups) {
    SCOPED_TRACE(state);
    EXPECT_EQ(StartupOfUnitFileState(state), startup);
  }
  const std::vector<std::pair<std::string, std::uint32_t>> statuses = {
      {"active", 4U},
      {"reloading", 4U},
      {"inactive", 1U},
      {"failed", 1U},
      {"activating", 2U},
      {"deactivating", 3U},
      {"maintenance", os::kServiceStateUnknown}};
  for (const auto& [state, status] : statuses) {
    SCOPED_TRACE(state);
    EXPECT_EQ(StatusOfActiveState(state), status);
  }
}

TEST(LocalServiceReaderTest, ReadsDescriptionAndCommandOfUnitFiles) {
  struct TCase {
    std::string Text;
    TUnitFileText Expected;
  };
  const std::vector<TCase> cases = {
      {"[Unit]\nDescription=Spare daemon\n[Service]\nExecStart=/usr/bin/spare -f\n",
       {"Spare daemon", "/usr/bin/spare -f"}},
      // Comments, a continued line, prefixes, quotes, a reset of the commands, later
      // descriptions winning, settings of other sections ignored.
      {"# Description=commented\n[Unit]\nDescription=First\n  Description = Second  \n"
       "[Install]\nDescription=Not this\n[Service]\nExecStart=/bin/old\nExecStart=\n"
       "ExecStart=-@/usr/sbin/new \\\n  --name \"a b\"\nExecStart=/bin/second\n"
       "; ExecStart=/bin/commented\n",
       {"Second", "/usr/sbin/new  --name a b"}},
      {"[Service]\r\nExecStart=!!/bin/x\r\n", {"", "/bin/x"}},
      {"", {"", ""}},
      {"no sections = here\n[Service\nExecStart=/bin/x\\", {"", ""}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Text);
    EXPECT_EQ(ParseUnitFile(test.Text), test.Expected);
  }
}

// Loaded service units with their file state and command line, unit files that are not loaded,
// and what is not a service: other unit kinds, units without a file, templates.
TEST(LocalServiceReaderTest, ListsServicesFromTheManager) {
  TFakeSystemBus fake;
  AddUnit(fake, "web.service", "loaded", "active", "Web Server");
  SetProperty(fake, "web.service", "org.freedesktop.systemd1.Unit.UnitFileState",
              FakeText("enabled"));
  SetProperty(fake, "web.service", "org.freedesktop.systemd1.Service.ExecStart",
              FakeExecStart("/usr/sbin/web", {"/usr/sbin/web", "--root", "\"/srv/my site\""}));
  AddUnit(fake, "cron.service", "loaded", "failed", "Regular jobs");
  SetProperty(fake, "cron.service", "org.freedesktop.systemd1.Unit.UnitFileState",
              FakeText("disabled"));
  SetProperty(fake, "cron.service", "org.freedesktop.systemd1.Service.ExecStart",
              FakeExecStart("/usr/sbin/cron", {}));
  AddUnit(fake, "broken.service", "bad-setting", "inactive", "Broken");
  SetProperty(fake, "broken.service", "org.freedesktop.systemd1.Unit.UnitFileState",
              FakeText("bad"));
  AddUnit(fake, "gone.service", "loaded", "activating", "Unit whose properties vanish");
  AddUnit(fake, "ghost.service", "not-found", "inactive", "ghost.service");
  AddUnit(fake, "web.socket", "loaded", "active", "Web socket");
  const auto spare = std::filesystem::temp_directory_path() /
                     ("ostrel-units-" + std::to_string(::getpid())) / "spare.service";
  std::filesystem::create_directories(spare.parent_path());
  std::ofstream(spare) << "[Unit]\nDescription=Spare daemon\n[Service]\nExecStart=/usr/bin/spare\n";
  fake.UnitFiles = {{"/lib/systemd/system/web.service", "enabled"},
                    {"/nonexistent/old.service", "masked"},
                    {spare.string(), "disabled"},
                    {"/lib/systemd/system/getty@.service", "enabled"},
                    {"/lib/systemd/system/web.socket", "enabled"}};
  START_FAKE(fake);

  TLocalServiceReader reader(fake.Address(), std::chrono::seconds(10));
  os::TServices services;
  ASSERT_EQ(reader.GetServices("", services), 0U);
  std::filesystem::remove_all(spare.parent_path());
  const os::TServices expected = {
      {"broken.service", "?", "Broken", "", 1, TServiceType::svcUnknown},
      {"cron.service", "Manual", "Regular jobs", "/usr/sbin/cron", 1, TServiceType::svcOwnProcess},
      {"gone.service", "?", "Unit whose properties vanish", "", 2, TServiceType::svcUnknown},
      {"old.service", "Disabled", "", "", 1, TServiceType::svcOwnProcess},
      {"spare.service", "Manual", "Spare daemon", "/usr/bin/spare", 1, TServiceType::svcOwnProcess},
      {"web.service", "Automatic", "Web Server", "/usr/sbin/web --root /srv/my site", 4,
       TServiceType::svcOwnProcess},
  };
  EXPECT_EQ(services, expected);
}

TEST(LocalServiceReaderTest, StartsAndStopsUnitsAndMapsRefusals) {
  TFakeSystemBus fake;
  AddUnit(fake, "web.service", "loaded", "inactive", "Web Server");
  AddUnit(fake, "locked.service", "loaded", "active", "Locked");
  AddUnit(fake, "off.service", "masked", "inactive", "Masked");
  fake.DeniedUnits = {"locked.service"};
  START_FAKE(fake);

  TLocalServiceReader reader(fake.Address(), std::chrono::seconds(10));
  EXPECT_EQ(reader.ControlService("", "web.service", os::TServiceControl::Start), 0U);
  EXPECT_EQ(reader.ControlService("", "web.service", os::TServiceControl::Stop), 0U);
  EXPECT_EQ(reader.ControlService("", "locked.service", os::TServiceControl::Stop), 5U);
  EXPECT_EQ(reader.ControlService("", "nope.service", os::TServiceControl::Start), 1060U);
  EXPECT_EQ(reader.ControlService("", "off.service", os::TServiceControl::Start), 1058U);
  // Only services: another unit kind is refused before anything is asked of systemd.
  EXPECT_EQ(reader.ControlService("", "web.socket", os::TServiceControl::Start), 1060U);
  EXPECT_EQ(reader.ControlService("server1", "web.service", os::TServiceControl::Start), 50U);
  const std::vector<std::string> jobs = {"StartUnit web.service replace",
                                         "StopUnit web.service replace"};
  EXPECT_EQ(fake.Jobs(), jobs);
}

TEST(LocalServiceReaderTest, ReportsAMissingOrSilentManagerInBoundedTime) {
  os::TServices services = {{"stale.service", "Manual", "", "", 1, TServiceType::svcOwnProcess}};
  TLocalServiceReader noBus("unix:path=/nonexistent/ostrel-bus", std::chrono::seconds(5));
  EXPECT_EQ(noBus.GetServices("", services), 1722U);
  EXPECT_TRUE(services.empty());
  EXPECT_EQ(noBus.ControlService("", "web.service", os::TServiceControl::Start), 1722U);

  TFakeSystemBus nobody;
  nobody.OwnSystemd = false;
  START_FAKE(nobody);
  TLocalServiceReader noManager(nobody.Address(), std::chrono::seconds(5));
  EXPECT_EQ(noManager.GetServices("", services), 1722U);

  TFakeSystemBus silent;
  silent.Hang = true;
  START_FAKE(silent);
  TLocalServiceReader impatient(silent.Address(), std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(impatient.GetServices("", services), 1460U);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(impatient.GetServices("server1", services), 50U);
}

// On a machine run by systemd the services are read; elsewhere (most containers) both bus
// readers say at once that there is nobody to ask.
TEST(LocalServiceReaderTest, ReadsThisMachineOrSaysThereIsNoManager) {
  struct stat status {};
  const bool systemd = ::stat("/run/systemd/system", &status) == 0;
  TLocalServiceReader reader;
  os::TServices services;
  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t result = reader.GetServices("", services);
  if (!systemd) {
    EXPECT_EQ(result, 1722U);
    EXPECT_TRUE(services.empty());
    os::TTerminalSessions sessions;
    EXPECT_EQ(TLogindSessionReader().GetTerminalSessions("", sessions), 1722U);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    return;
  }
  ASSERT_EQ(result, 0U);
  ASSERT_FALSE(services.empty());
  for (const auto& service : services) {
    SCOPED_TRACE(service.Name);
    EXPECT_TRUE(service.Name.ends_with(".service"));
    EXPECT_NE(service.Startup, "");
  }
}

} // namespace
} // namespace ostrel::platform::linux_os
