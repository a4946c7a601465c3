#include "platform/linux/journal/LinuxMachineJournal.h"

#include "core/explorer/linux/JournalEntry.h"
#include "platform/linux/journal/JournalFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

namespace ostrel::platform::linux_os {
namespace {

using os::TEventKind;
using test::TFixtureEntry;
using test::TJournalFixture;

constexpr std::uint64_t kFirstEntryTime = 1'760'000'000'000'000;
constexpr std::uint64_t kMinute = 60'000'000;
const std::string kBootA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kBootB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kBootC = "cccccccccccccccccccccccccccccccc";

TFixtureEntry Line(std::uint64_t minute, const std::string& boot, const std::string& identifier,
                   const std::string& message, const std::string& facility = {}) {
  // Written by the system's daemons: the journal records root's _UID.
  TFixtureEntry entry{kFirstEntryTime + minute * kMinute,
                      boot,
                      {{"SYSLOG_IDENTIFIER", identifier}, {"MESSAGE", message}, {"_UID", "0"}}};
  if (!facility.empty())
    entry.Fields["SYSLOG_FACILITY"] = facility;
  return entry;
}

struct TSeen {
  TEventKind Kind;
  std::uint64_t Minute;
  std::string Description;
  std::string Details;
  friend bool operator==(const TSeen&, const TSeen&) = default;
};

void PrintTo(const TSeen& seen, std::ostream* out) {
  *out << static_cast<int>(seen.Kind) << " @" << seen.Minute << " '" << seen.Description << "' '"
       << seen.Details << "'";
}

class LinuxMachineJournalTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!TJournalFixture::Available())
      GTEST_SKIP() << "systemd-journal-remote is missing (run tools/setup)";
    FDpkg = FFixture.Directory() + "/log";
    std::filesystem::create_directories(FDpkg);
  }

  void WriteDpkg(const std::string& name, const std::string& text, bool compressed = false) {
    const auto path = FDpkg + "/" + name;
    if (compressed) {
      gzFile file = gzopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
      gzclose(file);
    } else {
      std::ofstream(path) << text;
    }
  }

  // Minutes after kFirstEntryTime, for entries that came from the journal fixture.
  static std::uint64_t MinuteOf(model::TDateTime timestamp) {
    for (std::uint64_t minute = 0; minute < 200; ++minute)
      if (explorer::JournalTime(kFirstEntryTime + minute * kMinute, true) == timestamp)
        return minute;
    return 9999;
  }

  TJournalFixture FFixture;
  std::string FDpkg;
};

TEST_F(LinuxMachineJournalTest, BootsSessionsSleepAndUpdatesMakeOneJournal) {
  ASSERT_TRUE(FFixture.Write({
      // Boot A: a login over SSH, its logoff, an orderly shutdown.
      Line(0, kBootA, "kernel", "Linux version 6.1.0"),
      Line(2, kBootA, "sshd", "Accepted password for root from 192.0.2.5 port 40000 ssh2", "4"),
      Line(3, kBootA, "systemd-logind", "New session 1 of user root."),
      Line(4, kBootA, "systemd-logind", "Removed session 1."),
      Line(5, kBootA, "systemd", "Reached target shutdown.target - System Shutdown."),
      Line(6, kBootA, "systemd-journald", "Journal stopped"),
      // Boot B: sleeps, wakes, a failed logon, then the log just ends: a crash.
      Line(10, kBootB, "kernel", "Linux version 6.1.0"),
      Line(11, kBootB, "systemd-sleep", "Entering sleep state 'suspend'..."),
      Line(12, kBootB, "systemd-sleep", "System returned from sleep state."),
      Line(13, kBootB, "sshd", "Failed password for invalid user eve from 192.0.2.9 port 22 ssh2",
           "4"),
      Line(14, kBootB, "cron", "(root) CMD (true)"),
      // Boot C: still running; a session whose number boot A used too.
      Line(20, kBootC, "kernel", "Linux version 6.1.1"),
      Line(21, kBootC, "systemd-logind", "Removed session 1."),
      Line(22, kBootC, "systemd-logind", "New session 2 of user nobody."),
  }));
  WriteDpkg("dpkg.log.2.gz", "2025-10-09 08:55:00 status installed old:amd64 1\n", true);
  WriteDpkg("dpkg.log.1", "2025-10-09 08:56:00 status installed old:amd64 1\n"
                          "2025-10-09 08:57:00 status installed new:amd64 2\n");
  WriteDpkg("dpkg.log", "2999-01-01 00:00:00 status installed future:amd64 1\n");
  WriteDpkg("dpkg.log.x", "2025-10-09 08:58:00 status installed ignored:amd64 1\n");

  TLinuxMachineJournal journal({FFixture.Directory(), kBootC}, FDpkg);
  os::TEventRecords records;
  ASSERT_EQ(journal.ReadJournal("", "labhost", records), 0U);

  std::vector<TSeen> seen;
  std::vector<std::string> updates;
  for (const auto& record : records) {
    if (record.Kind == TEventKind::ekUpdate) {
      updates.push_back(record.Details);
      continue;
    }
    seen.push_back({record.Kind, MinuteOf(record.Timestamp), record.Description, record.Details});
  }
  const std::vector<TSeen> expected{
      {TEventKind::ekStartup, 0, "The operating system started", ""},
      {TEventKind::ekLogin, 3, "User root logged in via SSH", "Source IP: 192.0.2.5:40000"},
      {TEventKind::ekLogoff, 4, "User root logged off", ""},
      {TEventKind::ekShutdown, 6, "The operating system was shut down", ""},
      {TEventKind::ekStartup, 10, "The operating system started", ""},
      {TEventKind::ekSleep, 11, "The system entered sleep", ""},
      {TEventKind::ekWakeup, 12, "The system has resumed from sleep", ""},
      {TEventKind::ekLoginFail, 13, "User eve login failed", "Source IP: 192.0.2.9:22"},
      {TEventKind::ekCrash, 14, "Unexpected shutdown", ""},
      {TEventKind::ekStartup, 20, "The operating system started", ""},
      {TEventKind::ekLogin, 22, "User nobody logged in", ""},
  };
  EXPECT_EQ(seen, expected);
  // The oldest file first, each version once, nothing dated after today.
  EXPECT_EQ(updates, (std::vector<std::string>{"old:amd64 1", "new:amd64 2"}));
  for (std::size_t i = 1; i < records.size(); ++i)
    EXPECT_LE(records[i - 1].Timestamp, records[i].Timestamp) << "entry " << i;
}

TEST_F(LinuxMachineJournalTest, WithoutRunningBootTheLastBootEndedUnexpectedly) {
  ASSERT_TRUE(FFixture.Write({Line(0, kBootA, "kernel", "Linux version 6.1.0"),
                              Line(1, kBootA, "cron", "(root) CMD (true)")}));
  TLinuxMachineJournal journal({FFixture.Directory(), {}}, FDpkg + "/absent");
  os::TEventRecords records;
  ASSERT_EQ(journal.ReadJournal("", "labhost", records), 0U);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[1].Kind, TEventKind::ekCrash);
  EXPECT_EQ(records[1].Source, "cron");
}

TEST_F(LinuxMachineJournalTest, FailuresGiveStatusesAndNoEntries) {
  TLinuxMachineJournal missing({FFixture.Directory() + "/absent", {}}, FDpkg);
  os::TEventRecords records{{}};
  EXPECT_EQ(missing.ReadJournal("", "labhost", records), 2U);
  EXPECT_TRUE(records.empty());
  TLinuxMachineJournal journal({FFixture.Directory(), {}}, FDpkg);
  EXPECT_EQ(journal.ReadJournal("192.0.2.11", "LABPC01", records), 50U);
}

} // namespace
} // namespace ostrel::platform::linux_os
