#include "core/explorer/linux/JournalRules.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

using os::TEventKind;

constexpr std::uint64_t kBase = 1'760'000'000'000'000; // 2025-10-09, microseconds
constexpr std::uint64_t kSecond = 1'000'000;

// An entry of a root process (the system's daemons), unless `uid` says otherwise.
TJournalEntry Line(std::string identifier, std::string message, std::uint64_t second,
                   std::string boot = "b1", std::string facility = {}, std::string uid = "0") {
  TJournalEntry entry;
  entry.Fields = {{"SYSLOG_IDENTIFIER", std::move(identifier)},
                  {"MESSAGE", std::move(message)},
                  {"_BOOT_ID", std::move(boot)}};
  if (!uid.empty())
    entry.Fields["_UID"] = std::move(uid);
  if (!facility.empty())
    entry.Fields["SYSLOG_FACILITY"] = std::move(facility);
  entry.RealtimeMicroseconds = kBase + second * kSecond;
  return entry;
}

struct TTaken {
  TEventKind Kind;
  std::string Description;
  std::string Details;
  friend bool operator==(const TTaken&, const TTaken&) = default;
};

void PrintTo(const TTaken& taken, std::ostream* out) {
  *out << static_cast<int>(taken.Kind) << " '" << taken.Description << "' '" << taken.Details
       << "'";
}

std::vector<TTaken> TakeAll(const std::vector<TJournalEntry>& lines) {
  TJournalRules rules([](const std::string& name) {
    return name == "ann" ? std::string("Ann Smith") : std::string();
  });
  std::vector<TTaken> taken;
  for (const auto& line : lines)
    if (auto record = rules.Take(line))
      taken.push_back({record->Kind, record->Description, record->Details});
  return taken;
}

TEST(JournalRulesTest, SshLoginCarriesItsAddressAndLogoffFollowsOnlyTakenSessions) {
  const auto taken = TakeAll({
      Line("sshd", "Accepted publickey for ann from 192.0.2.5 port 51234 ssh2: ED25519 SHA256:x",
           1),
      Line("systemd-logind", "New session 3 of user ann.", 2),
      Line("systemd-logind", "New session 4 of user bob.", 3),
      Line("systemd-logind", "Removed session 9.", 4), // its login was never seen
      Line("systemd-logind", "Removed session 3.", 5),
      Line("systemd-logind", "Removed session 3.", 6),       // already removed
      Line("systemd-logind", "Removed session 4.", 7, "b2"), // same number, another boot
      Line("systemd-logind", "Session 4 logged out. Waiting for processes to exit.", 8),
  });
  const std::vector<TTaken> expected{
      {TEventKind::ekLogin, "User Ann Smith logged in via SSH", "Source IP: 192.0.2.5:51234"},
      {TEventKind::ekLogin, "User bob logged in", ""},
      {TEventKind::ekLogoff, "User Ann Smith logged off", ""},
  };
  EXPECT_EQ(taken, expected);
}

TEST(JournalRulesTest, FailedLoginsFromSshAndPam) {
  const auto taken = TakeAll({
      Line("sshd", "Failed password for bob from 192.0.2.9 port 4000 ssh2", 1, "b1", "10"),
      Line("sshd", "Failed password for invalid user eve from 192.0.2.7 port 22 ssh2", 2),
      // A peer-chosen user name holding " from ... port ..." cannot move the address.
      Line("sshd",
           "Failed password for invalid user x from 6.6.6.6 port 1 from 192.0.2.8 port 2222 ssh2",
           3),
      // sshd's own PAM line repeats its failure: not taken twice.
      Line("sshd",
           "pam_unix(sshd:auth): authentication failure; logname= uid=0 rhost=192.0.2.9 "
           "user=bob",
           4, "b1", "10"),
      Line("login",
           "pam_unix(login:auth): authentication failure; logname=LOGIN uid=0 euid=0 "
           "tty=/dev/tty1 ruser= rhost=  user=ann",
           5, "b1", "10"),
      Line("su",
           "pam_unix(su:auth): authentication failure; logname=bob uid=1000 euid=0 "
           "tty=/dev/pts/1 ruser=bob rhost=192.0.2.3  user=root",
           6, "b1", "4"),
      Line("sudo", "pam_unix(sudo:session): session opened for user root", 7, "b1", "10"),
      Line("sshd", "Failed password for bob from 192.0.2.9 port notaport ssh2", 8),
      Line("sshd", "Connection closed by 192.0.2.9 port 4000", 9),
  });
  const std::vector<TTaken> expected{
      {TEventKind::ekLoginFail, "User bob login failed", "Source IP: 192.0.2.9:4000"},
      {TEventKind::ekLoginFail, "User eve login failed", "Source IP: 192.0.2.7:22"},
      {TEventKind::ekLoginFail, "User x from 6.6.6.6 port 1 login failed",
       "Source IP: 192.0.2.8:2222"},
      {TEventKind::ekLoginFail, "User Ann Smith login failed", "Workstation: /dev/tty1"},
      {TEventKind::ekLoginFail, "User root login failed", "Source IP: 192.0.2.3"},
  };
  EXPECT_EQ(taken, expected);
}

TEST(JournalRulesTest, WakeUpIsTakenOnlyAfterASleep) {
  const auto taken = TakeAll({
      Line("systemd-sleep", "System returned from sleep state.", 1),
      Line("systemd-sleep", "Entering sleep state 'suspend'...", 2),
      Line("systemd-sleep", "System returned from sleep state.", 3),
      Line("systemd-sleep", "System returned from sleep state.", 4),
  });
  const std::vector<TTaken> expected{
      {TEventKind::ekSleep, "The system entered sleep", ""},
      {TEventKind::ekWakeup, "The system has resumed from sleep", ""},
  };
  EXPECT_EQ(taken, expected);
}

TEST(JournalRulesTest, ShutdownMarkers) {
  struct TCase {
    std::string Identifier;
    std::string Message;
    bool Expected;
  };
  const TCase cases[] = {
      {"systemd", "Reached target shutdown.target - System Shutdown.", true},
      {"systemd", "Reached target Shutdown.", true},
      {"systemd", "Reached target Power-Off.", true},
      {"systemd", "Reached target reboot.target - System Reboot.", true},
      {"systemd-shutdown", "Syncing filesystems and block devices.", true},
      {"systemd-journald", "Journal stopped", true},
      {"systemd", "Reached target multi-user.target - Multi-User System.", false},
      {"systemd", "Stopping user@1000.service...", false},
      {"sshd", "Shutdown requested by peer", false},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Message);
    EXPECT_EQ(IsShutdownMarker(Line(testCase.Identifier, testCase.Message, 0)), testCase.Expected);
  }
}

// "logger -t sshd 'Accepted ...'" or "logger -p auth.err ..." by any local user: the journal
// records that user's _UID, and none of it is a login, logoff, failed login or shutdown.
TEST(JournalRulesTest, LinesAnyUserCanWriteAreNotTaken) {
  for (const std::string uid : {"1000", ""}) {
    SCOPED_TRACE("_UID " + uid);
    const auto taken = TakeAll({
        Line("sshd", "Accepted password for ann from 192.0.2.5 port 22 ssh2", 1, "b1", {}, uid),
        Line("systemd-logind", "New session 3 of user ann.", 2, "b1", {}, uid),
        Line("sshd", "Failed password for root from 192.0.2.6 port 22 ssh2", 3, "b1", {}, uid),
        Line("su",
             "pam_unix(su:auth): authentication failure; logname=x uid=1000 euid=0 "
             "tty=pts/0 ruser=x rhost=  user=root",
             4, "b1", "10", uid),
        Line("systemd-sleep", "Entering sleep state 'suspend'...", 5, "b1", {}, uid),
    });
    EXPECT_TRUE(taken.empty());
    EXPECT_FALSE(IsShutdownMarker(Line("systemd-shutdown",
                                       "Syncing filesystems and block "
                                       "devices.",
                                       6, "b1", {}, uid)));
    EXPECT_FALSE(IsShutdownMarker(
        Line("systemd", "Reached target shutdown.target - System Shutdown.", 7, "b1", {}, uid)));
  }
  // The same session opened by root's logind is taken.
  EXPECT_EQ(TakeAll({Line("systemd-logind", "New session 3 of user ann.", 2)}).size(), 1U);
}

TEST(JournalRulesTest, BootEndsInShutdownCrashOrNothingWhileRunning) {
  TBootSpan boot;
  boot.First = Line("kernel", "Linux version 6.1.0", 10);
  boot.Last = Line("systemd-journald", "Journal stopped", 500);
  struct TCase {
    bool Clean;
    bool Running;
    std::vector<TEventKind> Kinds;
  };
  const TCase cases[] = {
      {true, false, {TEventKind::ekStartup, TEventKind::ekShutdown}},
      {false, false, {TEventKind::ekStartup, TEventKind::ekCrash}},
      {false, true, {TEventKind::ekStartup}},
      {true, true, {TEventKind::ekStartup, TEventKind::ekShutdown}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(std::to_string(testCase.Clean) + std::to_string(testCase.Running));
    boot.CleanShutdown = testCase.Clean;
    const auto records = BootEvents(boot, testCase.Running);
    std::vector<TEventKind> kinds;
    for (const auto& record : records)
      kinds.push_back(record.Kind);
    EXPECT_EQ(kinds, testCase.Kinds);
    EXPECT_EQ(records[0].Description, "The operating system started");
    EXPECT_EQ(records[0].Source, "kernel");
    EXPECT_EQ(records[0].Timestamp, JournalTime(kBase + 10 * kSecond, true));
    if (records.size() > 1) {
      EXPECT_EQ(records[1].Timestamp, JournalTime(kBase + 500 * kSecond, true));
      EXPECT_EQ(records[1].Description,
                testCase.Clean ? "The operating system was shut down" : "Unexpected shutdown");
    }
  }
}

TEST(JournalRulesTest, DpkgInstallsEachPackageVersionOnce) {
  std::set<std::string> seen;
  const auto first = DpkgUpdates("2025-03-01 10:00:00 startup archives unpack\n"
                                 "2025-03-01 10:00:05 status half-configured libfoo:amd64 1.2\n"
                                 "2025-03-01 10:00:06 status installed libfoo:amd64 1.2\r\n"
                                 "2025-03-01 10:00:07 status installed man-db:amd64 2.11\n"
                                 "2025-03-01 10:00:08 status installed man-db:amd64 2.11\n"
                                 "2025-02-30 10:00:09 status installed bad-date:amd64 1\n"
                                 "2025-03-01 1x:00:09 status installed bad-time:amd64 1\n"
                                 "2025-03-01 10:00:10 status installed noversion\n"
                                 "garbage\n\n",
                                 seen);
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[0].Kind, TEventKind::ekUpdate);
  EXPECT_EQ(first[0].Description, "The operating system was succesfully updated");
  EXPECT_EQ(first[0].Details, "libfoo:amd64 1.2");
  EXPECT_EQ(first[0].Source, "dpkg");
  EXPECT_EQ(first[0].Timestamp.ToParts(), (model::TDateTimeParts{2025, 3, 1, 10, 0, 6, 0}));
  EXPECT_EQ(first[1].Details, "man-db:amd64 2.11");
  // A later file: the trigger's repeat is skipped, a new version is taken.
  const auto second = DpkgUpdates("2025-03-02 09:00:00 status installed man-db:amd64 2.11\n"
                                  "2025-03-02 09:00:01 status installed man-db:amd64 2.12",
                                  seen);
  ASSERT_EQ(second.size(), 1U);
  EXPECT_EQ(second[0].Details, "man-db:amd64 2.12");
}

TEST(JournalRulesTest, SameKindAtTheSameMillisecondIsKeptOnceAndFutureDaysAreDropped) {
  os::TEventRecords records;
  const auto at = model::TDateTime::FromParts({2025, 5, 1, 8, 0, 0, 0});
  AddJournalEntry(records, {4, TEventKind::ekLogin, at, "systemd-logind", "User a logged in", ""});
  AddJournalEntry(records, {4, TEventKind::ekLogin, at, "systemd-logind", "User b logged in", ""});
  AddJournalEntry(records, {4, TEventKind::ekLogoff, at, "systemd-logind", "off", ""});
  const model::TDateTime later{at.Value + 1.0 / model::kMillisecondsPerDay};
  AddJournalEntry(records, {4, TEventKind::ekLogin, later, "systemd-logind", "again", ""});
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(FindJournalEntry(records, TEventKind::ekLogoff, at), 1);
  EXPECT_EQ(FindJournalEntry(records, TEventKind::ekLoginFail, at), -1);

  const auto today = model::TDateTime::FromParts({2025, 5, 3, 12, 0, 0, 0});
  records.push_back({1, TEventKind::ekStartup,
                     model::TDateTime::FromParts({2025, 5, 3, 23, 0, 0, 0}), "kernel", "late today",
                     ""});
  records.push_back({1, TEventKind::ekStartup,
                     model::TDateTime::FromParts({2025, 5, 4, 0, 0, 1, 0}), "kernel", "tomorrow",
                     ""});
  records.push_back({1, TEventKind::ekStartup,
                     model::TDateTime::FromParts({2025, 4, 30, 0, 0, 0, 0}), "kernel", "earliest",
                     ""});
  FinishJournal(records, today);
  std::vector<std::string> order;
  for (const auto& record : records)
    order.push_back(record.Description);
  EXPECT_EQ(order, (std::vector<std::string>{"earliest", "User a logged in", "off", "again",
                                             "late today"}));
}

} // namespace
} // namespace ostrel::explorer
