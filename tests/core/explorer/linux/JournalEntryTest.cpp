#include "core/explorer/linux/JournalEntry.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

TJournalEntry Entry(std::map<std::string, std::string, std::less<>> fields,
                    std::uint64_t realtime = 0) {
  TJournalEntry entry;
  entry.Fields = std::move(fields);
  entry.RealtimeMicroseconds = realtime;
  return entry;
}

TEST(JournalEntryTest, EventTypeComesFromPriorityAndPlainAuthenticationOutcomes) {
  using os::TEventType;
  struct TCase {
    std::map<std::string, std::string, std::less<>> Fields;
    TEventType Expected;
  };
  const TCase cases[] = {
      {{{"PRIORITY", "0"}}, TEventType::etError},
      {{{"PRIORITY", "3"}}, TEventType::etError},
      {{{"PRIORITY", "4"}}, TEventType::etWarning},
      {{{"PRIORITY", "5"}}, TEventType::etInformation},
      {{{"PRIORITY", "7"}}, TEventType::etInformation},
      {{}, TEventType::etInformation},
      {{{"PRIORITY", "33"}}, TEventType::etInformation},
      {{{"PRIORITY", "6"}, {"SYSLOG_FACILITY", "4"}, {"MESSAGE", "Accepted publickey for ann"}},
       TEventType::etAuditSuccess},
      {{{"PRIORITY", "6"},
        {"SYSLOG_FACILITY", "10"},
        {"MESSAGE", "pam_unix(login:auth): authentication failure; user=bob"}},
       TEventType::etAuditFailure},
      {{{"PRIORITY", "6"}, {"SYSLOG_FACILITY", "4"}, {"MESSAGE", "Failed password for bob"}},
       TEventType::etAuditFailure},
      // The same words outside the authentication facilities say nothing about a logon.
      {{{"PRIORITY", "3"}, {"SYSLOG_FACILITY", "3"}, {"MESSAGE", "Accepted connection"}},
       TEventType::etError},
  };
  for (const auto& testCase : cases) {
    const auto entry = Entry(testCase.Fields);
    SCOPED_TRACE(std::string(entry.Field("MESSAGE")) + " priority " +
                 std::string(entry.Field("PRIORITY")));
    EXPECT_EQ(JournalEventType(entry), testCase.Expected);
  }
}

TEST(JournalEntryTest, EventIdIsTheLowSixteenBitsOfAValidMessageId) {
  struct TCase {
    std::string MessageId;
    std::uint32_t Expected;
  };
  const TCase cases[] = {
      {"8d45620c1a4348dbb17410da57c60c66", 0x0c66},
      {"8D45620C1A4348DBB17410DA57C6FFFF", 0xffff},
      {"", 0},
      {"8d45620c1a4348dbb17410da57c60c6", 0},   // too short
      {"8d45620c1a4348dbb17410da57c60c6g", 0},  // not hexadecimal
      {"8d45620c1a4348dbb17410da57c60c660", 0}, // too long
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.MessageId);
    EXPECT_EQ(JournalEventID(Entry({{"MESSAGE_ID", testCase.MessageId}})), testCase.Expected);
  }
}

TEST(JournalEntryTest, SourceFallsBackFromIdentifierToUnitToCommandToKernel) {
  EXPECT_EQ(JournalSource(Entry({{"SYSLOG_IDENTIFIER", "sshd"}, {"_SYSTEMD_UNIT", "ssh.service"}})),
            "sshd");
  EXPECT_EQ(JournalSource(Entry({{"_SYSTEMD_UNIT", "ssh.service"}, {"_COMM", "sshd"}})),
            "ssh.service");
  EXPECT_EQ(JournalSource(Entry({{"_COMM", "cron"}})), "cron");
  EXPECT_EQ(JournalSource(Entry({{"_TRANSPORT", "kernel"}})), "kernel");
  EXPECT_EQ(JournalSource(Entry({{"_TRANSPORT", "stdout"}})), "");
}

TEST(JournalEntryTest, RecordCarriesEveryMappedField) {
  const auto entry = Entry({{"PRIORITY", "4"},
                            {"SYSLOG_IDENTIFIER", "sshd"},
                            {"MESSAGE_ID", "00000000000000000000000000000102"},
                            {"_HOSTNAME", "labhost"},
                            {"_UID", "1000"},
                            {"_BOOT_ID", "0123456789abcdef0123456789abcdef"},
                            {"MESSAGE", "  disk almost full \n"}},
                           1'700'000'000'500'000);
  TJournalEntry withCursor = entry;
  withCursor.Cursor = "s=1;i=2";
  int lookups = 0;
  const TUserNameLookup lookup = [&lookups](std::uint32_t uid) {
    ++lookups;
    return uid == 1000 ? std::string("ann") : std::string();
  };
  os::TLogQuery query;
  query.ConvertTimeToLocal = false;
  const auto record = JournalLogRecord(withCursor, query, lookup);
  EXPECT_EQ(record.EventType, os::TEventType::etWarning);
  EXPECT_EQ(record.Source, "sshd");
  EXPECT_EQ(record.EventID, 0x102U);
  EXPECT_EQ(record.Computer, "labhost");
  EXPECT_EQ(record.Username, "ann");
  EXPECT_EQ(record.Domain, "");
  EXPECT_EQ(record.Category, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(record.Description, "disk almost full");
  EXPECT_EQ(record.Cursor, "s=1;i=2");
  // 2023-11-14 22:13:20.500 UTC.
  const auto parts = record.DateTime.ToParts();
  EXPECT_EQ(parts, (model::TDateTimeParts{2023, 11, 14, 22, 13, 20, 500}));
  EXPECT_EQ(lookups, 1);

  query.LookupSID = false;
  EXPECT_EQ(JournalLogRecord(entry, query, lookup).Username, "1000");
  EXPECT_EQ(lookups, 1);
  query.LookupSID = true;
  auto unknown = entry;
  unknown.Fields["_UID"] = "4242";
  EXPECT_EQ(JournalLogRecord(unknown, query, lookup).Username, "4242");
  auto kernel = entry;
  kernel.Fields.erase("_UID");
  EXPECT_EQ(JournalLogRecord(kernel, query, lookup).Username, "");
  auto garbage = entry;
  garbage.Fields["_UID"] = "10x";
  EXPECT_EQ(JournalLogRecord(garbage, query, lookup).Username, "10x");
}

TEST(JournalEntryTest, LocalTimeFollowsTheTimeZone) {
  const std::uint64_t realtime = 1'700'000'000'000'000;
  const auto local = JournalTime(realtime, true);
  const auto expected = model::TDateTime::FromTimePoint(
      std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
  EXPECT_EQ(local.ToParts(), expected.ToParts());
}

TEST(JournalEntryTest, SourceFilterIsASubstringTestOfCommaEndedNames) {
  const std::string filter = "Microsoft-Windows-Kernel-Power,EventLog,sshd";
  struct TCase {
    std::string Source;
    std::string Filter;
    bool Expected;
  };
  const TCase cases[] = {
      {"sshd", filter, true},  {"SSHD", filter, true}, {"EventLog", filter, true},
      {"Power", filter, true}, {"ssh", filter, false}, {"systemd", filter, false},
      {"anything", "", true},  {"", filter, true}, // "," occurs in any list     {"Kernel", filter,
                                                   // false},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Source + " in " + testCase.Filter);
    EXPECT_EQ(PassesSourceFilter(testCase.Source, testCase.Filter), testCase.Expected);
  }
}

TEST(JournalEntryTest, ContainersAndTheirMatches) {
  const auto containers = JournalContainers();
  ASSERT_EQ(containers.size(), 3U);
  EXPECT_EQ(containers[0].Name, "System");
  EXPECT_EQ(containers[1].Name, "Kernel");
  EXPECT_EQ(containers[2].Name, "Authentication");
  EXPECT_EQ(JournalContainerMatches("System"), std::vector<std::string>{});
  EXPECT_EQ(JournalContainerMatches("kernel"), std::vector<std::string>{"_TRANSPORT=kernel"});
  EXPECT_EQ(JournalContainerMatches("Authentication"),
            (std::vector<std::string>{"SYSLOG_FACILITY=4", "SYSLOG_FACILITY=10"}));
  EXPECT_EQ(JournalContainerMatches("Security"), std::nullopt);
  EXPECT_EQ(JournalContainerMatches(""), std::nullopt);
}

} // namespace
} // namespace ostrel::explorer
