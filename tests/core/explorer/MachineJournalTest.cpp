#include "core/explorer/MachineJournal.h"
#include "core/explorer/windows/EventLogRecord.h"
#include "core/model/TextHelpers.h"
#include "support/UserListAccounts.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrel::explorer {
namespace {

using os::TEventKind;

model::TDateTime At(int day, int hour, int minute = 0, int second = 0, int ms = 0) {
  return model::TDateTime::FromParts({2024, 1, day, hour, minute, second, ms});
}

// The logs of a made-up machine, filtered by source as a real reader does.
class TFakeLogs final : public os::IEventLogReader {
public:
  std::map<std::string, os::TLogRecords> Logs;
  std::map<std::string, std::uint32_t> Failing; // log -> status
  std::vector<os::TLogQuery> Queries;
  std::vector<std::string> Hosts;

  std::uint32_t GetContainers(const std::string&, os::TLogContainers&) override { return 50; }
  std::uint32_t ReadLog(const std::string& host, const os::TLogQuery& query,
                        const os::TLogRecordSink& sink, const os::TCancelCounter*) override {
    Queries.push_back(query);
    Hosts.push_back(host);
    if (const auto failing = Failing.find(query.SourceName); failing != Failing.end())
      return failing->second;
    os::TLogRecords passed;
    for (const auto& record : Logs[query.SourceName]) {
      if (SourcePassesFilter(query.SourceFilter, record.Source))
        passed.push_back(record);
      if (passed.size() == 3) // several batches
        (void)sink(std::exchange(passed, {}));
    }
    if (!passed.empty())
      (void)sink(std::move(passed));
    return 0;
  }
};

constexpr const char* kGeneral = "Microsoft-Windows-Kernel-General";
constexpr const char* kPower = "Microsoft-Windows-Kernel-Power";
constexpr const char* kUpdate = "Microsoft-Windows-WindowsUpdateClient";
constexpr const char* kAuditing = "Microsoft-Windows-Security-Auditing";

os::TLogRecord Record(std::uint32_t id, const std::string& source, model::TDateTime time,
                      const std::vector<std::string>& strings = {}) {
  os::TLogRecord record;
  record.EventID = id;
  record.Source = source;
  record.DateTime = time;
  for (std::size_t i = 0; i < strings.size(); ++i)
    record.Description += (i > 0 ? "\r" : "") + strings[i];
  return record;
}

// A logon record (4624) with its 21 insertion strings.
os::TLogRecord Logon(model::TDateTime time, const std::string& type, const std::string& user,
                     const std::string& domain, const std::string& logonId,
                     const std::string& address = "10.0.0.5",
                     const std::string& sid = "S-1-5-21-9") {
  std::vector<std::string> s(21, "-");
  s[0] = "S-1-5-18";
  s[4] = sid;
  s[5] = user;
  s[6] = domain;
  s[7] = logonId;
  s[8] = type;
  s[18] = address;
  s[19] = "50123";
  return Record(4624, kAuditing, time, s);
}

os::TLogRecord Logoff4634(model::TDateTime time, const std::string& type, const std::string& user,
                          const std::string& domain, const std::string& logonId) {
  return Record(4634, kAuditing, time, {"S-1-5-21-9", user, domain, logonId, type});
}

struct TJournalTest : ::testing::Test {
  TFakeLogs Logs;
  ostrel::test::TUserListAccounts Accounts;
  std::uint32_t MajorVersion = 10;

  os::TEventRecords Run(std::uint32_t* status = nullptr) {
    TMachineJournal journal(
        Logs, Accounts, [] { return At(20, 12); }, MajorVersion);
    os::TEventRecords records;
    const std::uint32_t result = journal.ReadJournal("10.0.0.7", "PC7", records);
    if (status != nullptr)
      *status = result;
    return records;
  }
};

struct TExpected {
  TEventKind Kind;
  std::string Description;
  std::string Details;
  model::TDateTime Timestamp;
};

void ExpectEntries(const os::TEventRecords& records, const std::vector<TExpected>& expected) {
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].Kind, expected[i].Kind);
    EXPECT_EQ(records[i].Description, expected[i].Description);
    EXPECT_EQ(records[i].Details, expected[i].Details);
    EXPECT_EQ(records[i].Timestamp, expected[i].Timestamp);
  }
}

TEST_F(TJournalTest, SystemEventsAreRecognisedBySourceAndNumber) {
  struct TCase {
    const char* Name;
    std::uint32_t MajorVersion;
    os::TLogRecords System;
    std::vector<TExpected> Expected;
  };
  const TCase cases[] = {
      {"start and shutdown",
       10,
       {Record(12, kGeneral, At(1, 8)), Record(13, "microsoft-windows-kernel-general", At(1, 18))},
       {{TEventKind::ekStartup, "The operating system started", "", At(1, 8)},
        {TEventKind::ekShutdown, "The operating system was shut down", "", At(1, 18)}}},
      {"sleep and wake",
       10,
       {Record(42, kPower, At(2, 9)), Record(1, kGeneral, At(2, 10))},
       {{TEventKind::ekSleep, "The system entered sleep", "", At(2, 9)},
        {TEventKind::ekWakeup, "The system has resumed from sleep", "", At(2, 10)}}},
      {"a wake without a sleep before it",
       10,
       {Record(1, kGeneral, At(2, 10)), Record(42, kPower, At(2, 11)),
        Record(12, kGeneral, At(2, 12)), Record(1, kGeneral, At(2, 13))},
       {{TEventKind::ekSleep, "The system entered sleep", "", At(2, 11)},
        {TEventKind::ekStartup, "The operating system started", "", At(2, 12)}}},
      {"an update with its title",
       10,
       {Record(19, kUpdate, At(3, 4), {"Security Update (KB5034441)", "{guid}", "1"})},
       {{TEventKind::ekUpdate, "The operating system was succesfully updated",
         "Security Update (KB5034441)", At(3, 4)}}},
      {"an unexpected shutdown at the time its strings give",
       10,
       {Record(6008, "EventLog", At(4, 9),
               {"10:15:32 PM",
                "\xE2\x80\x8E"
                "1/\xE2\x80\x8E"
                "3/\xE2\x80\x8E"
                "2024?",
                "", "x"})},
       {{TEventKind::ekCrash, "Unexpected shutdown", "", At(3, 22, 15, 32)}}},
      {"an unexpected shutdown with a time that cannot be read",
       10,
       {Record(6008, "EventLog", At(4, 9), {"22h15", "3.1.2024"})},
       {{TEventKind::ekCrash, "Unexpected shutdown", "", At(4, 9)}}},
      {"the classic EventLog start and stop only on old systems",
       10,
       {Record(6009, "EventLog", At(5, 8)), Record(6006, "EventLog", At(5, 9))},
       {}},
      {"the classic EventLog start and stop",
       4,
       {Record(6009, "EventLog", At(5, 8)), Record(6006, "EventLog", At(5, 9))},
       {{TEventKind::ekStartup, "The operating system started", "", At(5, 8)},
        {TEventKind::ekShutdown, "The operating system was shut down", "", At(5, 9)}}},
      {"events of other numbers, and dates after today",
       10,
       {Record(41, kPower, At(6, 8)), Record(12, kGeneral, At(21, 8)),
        Record(42, kPower, At(21, 9)), Record(1, kGeneral, At(6, 9)),
        Record(12, kGeneral, At(20, 23, 59))},
       {{TEventKind::ekStartup, "The operating system started", "", At(20, 23, 59)}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    Logs.Logs = {{"System", test.System}};
    MajorVersion = test.MajorVersion;
    std::uint32_t status = 1;
    ExpectEntries(Run(&status), test.Expected);
    EXPECT_EQ(status, 0U);
  }
  ASSERT_GE(Logs.Queries.size(), 2U);
  EXPECT_EQ(Logs.Queries[0].SourceName, "System");
  EXPECT_EQ(Logs.Queries[0].SourceFilter, kJournalSystemSources);
  EXPECT_FALSE(Logs.Queries[0].ReverseOrder);
  EXPECT_EQ(Logs.Queries[1].SourceName, "Security");
  EXPECT_EQ(Logs.Queries[1].SourceFilter, kJournalSecuritySources);
  EXPECT_FALSE(Logs.Queries[1].ReverseOrder);
  EXPECT_EQ(Logs.Hosts[0], "10.0.0.7");
  EXPECT_EQ(Accounts.AskedHost, "PC7");
}

TEST_F(TJournalTest, LogonsAreTakenByTypeAddressAndDomain) {
  Accounts.Users.resize(2);
  Accounts.Users[0].Name = "carol";
  Accounts.Users[0].Sid = "S-1-5-21-42";
  Accounts.Users[0].FullName = "Carol King";
  Accounts.Users[1].Name = "dave";
  Accounts.Users[1].Sid = "S-1-5-21-43";
  struct TCase {
    const char* Name;
    os::TLogRecord Record;
    std::string Description; // empty: not taken
    std::string Details;
  };
  const TCase cases[] = {
      {"remote desktop", Logon(At(7, 9), "10", "alice", "PC7", "0x1"),
       "User alice logged in via RDP", "Source IP: 10.0.0.5:50123"},
      {"local", Logon(At(7, 9), "2", "alice", "pc7", "0x1"), "User alice logged in locally",
       "Source IP: 10.0.0.5:50123"},
      {"network", Logon(At(7, 9), "3", "alice", "PC7", "0x1"),
       "User alice logged in for a shared resource", "Source IP: 10.0.0.5:50123"},
      {"unlock", Logon(At(7, 9), "7", "alice", "PC7", "0x1"), "User alice logged in as unlock",
       "Source IP: 10.0.0.5:50123"},
      {"another type has no text", Logon(At(7, 9), "11", "alice", "PC7", "0x1"),
       "User alice logged in", "Source IP: 10.0.0.5:50123"},
      {"a Microsoft account", Logon(At(7, 9), "2", "bob@x.org", "MicrosoftAccount", "0x1"),
       "User bob@x.org logged in locally", "Source IP: 10.0.0.5:50123"},
      {"an account of the machine by its full name",
       Logon(At(7, 9), "2", "carol", "PC7", "0x1", "127.0.0.1", "S-1-5-21-42"),
       "User Carol King logged in locally", "Source IP: 127.0.0.1:50123"},
      {"an account without full name by its name",
       Logon(At(7, 9), "2", "DAVE-OLD", "PC7", "0x1", "127.0.0.1", "S-1-5-21-43"),
       "User dave logged in locally", "Source IP: 127.0.0.1:50123"},
      {"batch", Logon(At(7, 9), "4", "alice", "PC7", "0x1"), "", ""},
      {"service", Logon(At(7, 9), "5", "alice", "PC7", "0x1"), "", ""},
      {"network clear text", Logon(At(7, 9), "8", "alice", "PC7", "0x1"), "", ""},
      {"new credentials", Logon(At(7, 9), "9", "alice", "PC7", "0x1"), "", ""},
      {"no source address", Logon(At(7, 9), "2", "alice", "PC7", "0x1", "-"), "", ""},
      {"another domain", Logon(At(7, 9), "2", "alice", "CORP", "0x1"), "", ""},
      {"no user name", Logon(At(7, 9), "2", "", "PC7", "0x1"), "", ""},
      {"too few strings",
       Record(4624, kAuditing, At(7, 9),
              {"S-1-5-18", "-", "-", "-", "S-1-5-21-9", "alice", "PC7", "0x1", "2"}),
       "", ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    Logs.Logs = {{"Security", {test.Record}}};
    const auto records = Run();
    if (test.Description.empty()) {
      EXPECT_TRUE(records.empty());
      continue;
    }
    ExpectEntries(records, {{TEventKind::ekLogin, test.Description, test.Details, At(7, 9)}});
    EXPECT_EQ(records[0].ID, 4624U);
    EXPECT_EQ(records[0].Source, kAuditing);
  }
}

TEST_F(TJournalTest, LogoffsPairWithTheLogonsTaken) {
  Logs.Logs["Security"] = {
      Logon(At(8, 9), "10", "alice", "PC7", "0x10"),
      Logon(At(8, 9, 1), "5", "svc", "PC7", "0x20"),
      Logon(At(8, 9, 2), "2", "bob@x.org", "MicrosoftAccount", "0x30"),
      Logoff4634(At(8, 10), "5", "svc", "PC7", "0x20"), // its logon was not taken
      Logoff4634(At(8, 10, 1), "2", "bob@x.org", "MicrosoftAccount", "0x30"), // not this machine
      Logoff4634(At(8, 11), "10", "alice", "PC7", "0x10"),
      Logoff4634(At(8, 11, 1), "10", "alice", "PC7", "0x10"), // already paired
      Logon(At(8, 12), "7", "alice", "PC7", "0x40"),
      Record(4647, kAuditing, At(8, 13), {"S-1-5-21-9", "alice", "PC7", "0x40"}),
      Logon(At(8, 14), "7", "alice", "PC7", "0x50"),
      Logoff4634(At(8, 15), "7", "alice", "PC7", "0x50"),
      Record(4634, kAuditing, At(8, 16), {"S-1-5-21-9", "alice", "PC7", "0x50"}), // 4 strings
  };
  ExpectEntries(Run(), {
                           {TEventKind::ekLogin, "User alice logged in via RDP",
                            "Source IP: 10.0.0.5:50123", At(8, 9)},
                           {TEventKind::ekLogin, "User bob@x.org logged in locally",
                            "Source IP: 10.0.0.5:50123", At(8, 9, 2)},
                           {TEventKind::ekLogoff, "User alice logged off via RDP", "", At(8, 11)},
                           {TEventKind::ekLogin, "User alice logged in as unlock",
                            "Source IP: 10.0.0.5:50123", At(8, 12)},
                           {TEventKind::ekLogoff, "User alice logged off", "", At(8, 13)},
                           {TEventKind::ekLogin, "User alice logged in as unlock",
                            "Source IP: 10.0.0.5:50123", At(8, 14)},
                           {TEventKind::ekLogoff, "User alice logged off", "", At(8, 15)},
                       });
}

TEST_F(TJournalTest, LocksUnlocksAndFailedLogons) {
  std::vector<std::string> failure(14, "-");
  failure[4] = "S-1-0-0";
  failure[5] = "mallory";
  failure[13] = "WS1";
  Logs.Logs["Security"] = {
      Record(4800, kAuditing, At(9, 9), {"S-1-5-21-9", "alice", "PC7", "0x10", "1"}),
      Record(4801, kAuditing, At(9, 10), {"S-1-5-21-9", "alice", "PC7"}),
      Record(4801, kAuditing, At(9, 11)),
      Record(4625, kAuditing, At(9, 12), failure),
      Record(4625, kAuditing, At(9, 13), std::vector<std::string>(13, "x")),
      Record(4672, kAuditing, At(9, 14), {"S-1-5-18", "SYSTEM"}),
  };
  ExpectEntries(
      Run(),
      {
          {TEventKind::ekLock, "User alice locked workstation", "Workstation: PC7", At(9, 9)},
          {TEventKind::ekUnlock, "User alice unlocked workstation", "Workstation: PC7", At(9, 10)},
          {TEventKind::ekUnlock, "User  unlocked workstation", "Workstation: ", At(9, 11)},
          {TEventKind::ekLoginFail, "User mallory login failed", "Workstation: WS1", At(9, 12)},
      });
}

TEST_F(TJournalTest, SameKindAtTheSameMillisecondAppearsOnceAndAllIsSortedByTime) {
  Logs.Logs["System"] = {Record(12, kGeneral, At(10, 9, 0, 0, 500)),
                         Record(13, kGeneral, At(10, 7))};
  Logs.Logs["Security"] = {
      Logon(At(10, 9, 0, 0, 500), "2", "alice", "PC7", "0x1"),
      Logon(At(10, 9, 0, 0, 500), "10", "bob", "PC7", "0x2"), // same kind, same millisecond
      Logon(At(10, 9, 0, 0, 501), "2", "carol", "PC7", "0x3"),
      Record(4800, kAuditing, At(10, 8), {"S", "alice", "PC7"}),
  };
  const auto records = Run();
  ASSERT_EQ(records.size(), 5U);
  EXPECT_EQ(records[0].Kind, TEventKind::ekShutdown);
  EXPECT_EQ(records[1].Kind, TEventKind::ekLock);
  EXPECT_EQ(records[2].Kind, TEventKind::ekStartup);
  EXPECT_EQ(records[3].Description, "User alice logged in locally");
  EXPECT_EQ(records[4].Description, "User carol logged in locally");

  TMachineJournal journal(Logs, Accounts, [] { return At(20, 12); });
  (void)journal.RefreshData("10.0.0.7", "PC7");
  EXPECT_EQ(journal.Find(TEventKind::ekLogin, At(10, 9, 0, 0, 501)), 4);
  EXPECT_EQ(journal.Find(TEventKind::ekLogoff, At(10, 9, 0, 0, 501)), -1);
  journal.Clear();
  EXPECT_EQ(journal.Count(), 0U);
}

TEST_F(TJournalTest, TheResultIsTheSecurityLogsStatus) {
  Logs.Logs["System"] = {Record(12, kGeneral, At(11, 8))};
  Logs.Logs["Security"] = {Logon(At(11, 9), "2", "alice", "PC7", "0x1")};
  Logs.Failing["Security"] = 5;
  std::uint32_t status = 0;
  auto records = Run(&status);
  EXPECT_EQ(status, 5U);
  ASSERT_EQ(records.size(), 1U); // the System entries are kept; the page shows the error

  Logs.Failing = {{"System", 1722}};
  records = Run(&status);
  EXPECT_EQ(status, 0U);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].Kind, TEventKind::ekLogin);
}

TEST(JournalFile, HeaderThenOneLinePerEntryWithQuotedValues) {
  const auto settings = model::FixedFormatSettings();
  EXPECT_EQ(JournalText({}, settings), "ID;Kind;Timestamp;Source;Description;Details\r\n");
  const os::TEventRecords records = {
      {4624, TEventKind::ekLogin, At(15, 9, 30), "Microsoft-Windows-Security-Auditing",
       "User alice logged in via RDP", "Source IP: 10.0.0.5:50123"},
      {19, TEventKind::ekUpdate, At(15, 10), "Microsoft-Windows-WindowsUpdateClient",
       "The operating system was succesfully updated", "Update; \"preview\""},
  };
  EXPECT_EQ(JournalText(records, settings),
            "ID;Kind;Timestamp;Source;Description;Details\r\n"
            "4624;5;" +
                model::DateTimeToStr(At(15, 9, 30), settings) +
                ";Microsoft-Windows-Security-Auditing;User alice logged in via RDP;Source IP: "
                "10.0.0.5:50123\r\n"
                "19;9;" +
                model::DateTimeToStr(At(15, 10), settings) +
                ";Microsoft-Windows-WindowsUpdateClient;The operating system was succesfully "
                "updated;\"Update; \"\"preview\"\"\"\r\n");
}

// Descriptions and details come from the remote machine's logs (a user name an attacker chose
// in a failed logon): a spreadsheet must not run any of them as a formula.
TEST(JournalFile, ValuesASpreadsheetWouldRunAreGuarded) {
  const auto settings = model::FixedFormatSettings();
  const os::TEventRecords records = {{4625, TEventKind::ekLoginFail, At(15, 9, 30), "@source",
                                      "=HYPERLINK(\"http://x/\")", "+cmd|' /C calc'!A0"}};
  const std::string text = JournalText(records, settings);
  EXPECT_NE(text.find(";'@source;\"'=HYPERLINK(\"\"http://x/\"\")\";'+cmd|' /C calc'!A0\r\n"),
            std::string::npos)
      << text;
}

TEST(JournalTree, EntriesAreGroupedUnderTheDayOfTheirFirstEntry) {
  os::TEventRecords records(4);
  records[0].Timestamp = At(15, 9);
  records[1].Timestamp = At(16, 0);
  records[2].Timestamp = At(15, 23, 59, 59, 999);
  records[3].Timestamp = At(16, 12);
  const auto days = GroupJournalByDay(records);
  ASSERT_EQ(days.size(), 2U);
  EXPECT_EQ(days[0].Day, model::TDateTime::FromDate(2024, 1, 15));
  EXPECT_EQ(days[0].Entries, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(days[1].Day, model::TDateTime::FromDate(2024, 1, 16));
  EXPECT_EQ(days[1].Entries, (std::vector<std::size_t>{1, 3}));
  EXPECT_TRUE(GroupJournalByDay({}).empty());

  const auto settings = model::FixedFormatSettings();
  EXPECT_EQ(JournalDayText(At(15, 9), settings),
            "Monday, " + model::DateToStr(At(15, 9), settings));
  EXPECT_EQ(JournalDayText(At(21, 9), settings),
            "Sunday, " + model::DateToStr(At(21, 9), settings));
}

TEST(ShutdownTime, ReadsMonthDayYearAndTwelveOrTwentyFourHours) {
  auto settings = model::FixedFormatSettings();
  settings.TimeAMString = "vorm.";
  settings.TimePMString = "nachm.";
  struct TCase {
    std::vector<std::string> Lines;
    std::optional<model::TDateTime> Expected;
  };
  const TCase cases[] = {
      {{"10:15:32 AM", "1/5/2024"}, At(5, 10, 15, 32)},
      {{"12:00:01 AM", "1/5/2024"}, At(5, 0, 0, 1)},
      {{"12:00:01 PM", "1/5/2024"}, At(5, 12, 0, 1)},
      {{"22:15:32", "01/05/2024"}, At(5, 22, 15, 32)},
      {{"?10:15 nachm.", "?1/5/2024"}, At(5, 22, 15)},
      {{"22:15:32.125", "1/5/2024"}, At(5, 22, 15, 32, 125)},
      {{"", "1/5/2024"}, At(5, 0)},
      {{"13:00 PM", "1/5/2024"}, std::nullopt},
      {{"10:15:32", "5.1.2024"}, std::nullopt},
      {{"10:15:32", "2/30/2024"}, std::nullopt},
      {{"10:15:32 later", "1/5/2024"}, std::nullopt},
      {{"10:15:32"}, std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Lines[0]);
    EXPECT_EQ(ParseShutdownTime(test.Lines, settings), test.Expected);
  }
}

} // namespace
} // namespace ostrel::explorer
