#include "platform/linux/journal/JournalEventLogReader.h"

#include "platform/linux/journal/JournalFixture.h"

#include <gtest/gtest.h>

namespace ostrel::platform::linux_os {
namespace {

using test::TFixtureEntry;
using test::TJournalFixture;

constexpr std::uint64_t kBase = 1'760'000'000'000'000;
const std::string kBoot = "0123456789abcdef0123456789abcdef";

class JournalEventLogReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!TJournalFixture::Available())
      GTEST_SKIP() << "systemd-journal-remote is missing (run tools/setup)";
  }

  // Reads a container of the fixture; every batch is checked against the batch size.
  std::uint32_t Read(const os::TLogQuery& query, os::TLogRecords& records,
                     const os::TCancelCounter* cancel = nullptr) {
    TJournalEventLogReader reader({FFixture.Directory(), {}});
    return reader.ReadLog(
        "", query,
        [&records](os::TLogRecords&& batch) {
          EXPECT_LE(batch.size(), TJournalEventLogReader::kBatchSize);
          EXPECT_FALSE(batch.empty());
          for (auto& record : batch)
            records.push_back(std::move(record));
          return true;
        },
        cancel);
  }

  TJournalFixture FFixture;
};

std::vector<TFixtureEntry> MixedEntries() {
  return {
      {kBase,
       kBoot,
       {{"_TRANSPORT", "kernel"},
        {"SYSLOG_IDENTIFIER", "kernel"},
        {"PRIORITY", "5"},
        {"MESSAGE", "Linux version 6.1.0"},
        {"_HOSTNAME", "labhost"}}},
      {kBase + 1'000'000,
       kBoot,
       {{"_TRANSPORT", "syslog"},
        {"SYSLOG_IDENTIFIER", "sshd"},
        {"SYSLOG_FACILITY", "4"},
        {"PRIORITY", "6"},
        {"MESSAGE", "Failed password for bob from 192.0.2.5 port 22 ssh2"},
        {"_HOSTNAME", "labhost"},
        {"_UID", "0"}}},
      {kBase + 2'000'000,
       kBoot,
       {{"_TRANSPORT", "journal"},
        {"SYSLOG_IDENTIFIER", "systemd"},
        {"PRIORITY", "3"},
        {"MESSAGE", "Failed to start x.service."},
        {"MESSAGE_ID", "be02cf6855d2428ba40df7e9d022f03d"},
        {"_HOSTNAME", "labhost"},
        {"_UID", "0"}}},
      {kBase + 3'000'000,
       kBoot,
       {{"_TRANSPORT", "syslog"},
        {"SYSLOG_IDENTIFIER", "su"},
        {"SYSLOG_FACILITY", "10"},
        {"PRIORITY", "4"},
        {"MESSAGE", "pam_unix(su:auth): authentication failure; user=root"},
        {"_HOSTNAME", "labhost"},
        {"_UID", "4242"}}},
  };
}

std::vector<std::string> Descriptions(const os::TLogRecords& records) {
  std::vector<std::string> texts;
  for (const auto& record : records)
    texts.push_back(record.Description);
  return texts;
}

TEST_F(JournalEventLogReaderTest, SystemIsEveryEntryNewestFirstWithItsFields) {
  ASSERT_TRUE(FFixture.Write(MixedEntries()));
  os::TLogRecords records;
  os::TLogQuery query;
  query.SourceName = "System";
  query.ConvertTimeToLocal = false;
  ASSERT_EQ(Read(query, records), 0U);
  ASSERT_EQ(records.size(), 4U);
  EXPECT_EQ(Descriptions(records),
            (std::vector<std::string>{"pam_unix(su:auth): authentication failure; user=root",
                                      "Failed to start x.service.",
                                      "Failed password for bob from 192.0.2.5 port 22 ssh2",
                                      "Linux version 6.1.0"}));
  const auto& failed = records[1];
  EXPECT_EQ(failed.EventType, os::TEventType::etError);
  EXPECT_EQ(failed.Source, "systemd");
  EXPECT_EQ(failed.EventID, 0xf03dU);
  EXPECT_EQ(failed.Username, "root");
  EXPECT_EQ(failed.Computer, "labhost");
  EXPECT_EQ(failed.Category, kBoot);
  EXPECT_EQ(failed.DateTime.ToParts(), (model::TDateTimeParts{2025, 10, 9, 8, 53, 22, 0}));
  EXPECT_FALSE(failed.Cursor.empty());
  EXPECT_EQ(records[0].Username, "4242"); // no account with that id
  EXPECT_EQ(records[0].EventType, os::TEventType::etAuditFailure);
  EXPECT_EQ(records[3].Username, ""); // the kernel's entries have no user
  EXPECT_EQ(records[3].Source, "kernel");

  os::TLogRecords forward;
  query.ReverseOrder = false;
  ASSERT_EQ(Read(query, forward), 0U);
  ASSERT_EQ(forward.size(), 4U);
  EXPECT_EQ(forward.front().Description, "Linux version 6.1.0");
  EXPECT_EQ(forward.front().Cursor, records.back().Cursor);
}

TEST_F(JournalEventLogReaderTest, ContainersAndTheSourceFilterSelectEntries) {
  ASSERT_TRUE(FFixture.Write(MixedEntries()));
  struct TCase {
    std::string Container;
    std::string Filter;
    std::vector<std::string> Sources;
  };
  const TCase cases[] = {
      {"Kernel", "", {"kernel"}},
      {"Authentication", "", {"su", "sshd"}},
      {"System", "SSHD,systemd", {"systemd", "sshd"}},
      {"Authentication", "systemd", {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Container + " / " + testCase.Filter);
    os::TLogRecords records;
    os::TLogQuery query;
    query.SourceName = testCase.Container;
    query.SourceFilter = testCase.Filter;
    ASSERT_EQ(Read(query, records), 0U);
    std::vector<std::string> sources;
    for (const auto& record : records)
      sources.push_back(record.Source);
    EXPECT_EQ(sources, testCase.Sources);
  }
}

TEST_F(JournalEventLogReaderTest, LongLogComesInBoundedBatchesAndStopsWhenAsked) {
  std::vector<TFixtureEntry> entries;
  constexpr int kCount = 600;
  for (int i = 0; i < kCount; ++i)
    entries.push_back({kBase + static_cast<std::uint64_t>(i) * 1000,
                       kBoot,
                       {{"SYSLOG_IDENTIFIER", "app"}, {"MESSAGE", "line " + std::to_string(i)}}});
  ASSERT_TRUE(FFixture.Write(entries));
  os::TLogQuery query;
  query.SourceName = "System";
  os::TLogRecords records;
  ASSERT_EQ(Read(query, records), 0U);
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(records.front().Description, "line 599");
  EXPECT_EQ(records.back().Description, "line 0");

  // A sink that has seen enough stops the reading after its first batch.
  TJournalEventLogReader reader({FFixture.Directory(), {}});
  int batches = 0;
  EXPECT_EQ(reader.ReadLog(
                "", query, [&batches](os::TLogRecords&&) { return ++batches < 1; }, nullptr),
            0U);
  EXPECT_EQ(batches, 1);

  // A cancelled reading hands over nothing.
  const os::TCancelCounter cancelled{1};
  os::TLogRecords none;
  EXPECT_EQ(Read(query, none, &cancelled), 0U);
  EXPECT_TRUE(none.empty());
}

TEST_F(JournalEventLogReaderTest, FailuresGiveStatuses) {
  ASSERT_TRUE(FFixture.Write(MixedEntries()));
  TJournalEventLogReader reader({FFixture.Directory(), {}});
  os::TLogContainers containers;
  EXPECT_EQ(reader.GetContainers("", containers), 0U);
  EXPECT_EQ(containers.size(), 3U);
  EXPECT_EQ(reader.GetContainers("192.0.2.11", containers), 50U);
  EXPECT_TRUE(containers.empty());

  const auto noSink = [](os::TLogRecords&&) {
    ADD_FAILURE() << "no record expected";
    return true;
  };
  os::TLogQuery query;
  query.SourceName = "Security";
  EXPECT_EQ(reader.ReadLog("", query, noSink, nullptr), 2U);
  query.SourceName = "System";
  EXPECT_EQ(reader.ReadLog("192.0.2.11", query, noSink, nullptr), 50U);

  TJournalEventLogReader missing({FFixture.Directory() + "/absent", {}});
  EXPECT_EQ(missing.GetContainers("", containers), 2U);
  EXPECT_EQ(missing.ReadLog("", query, noSink, nullptr), 2U);
}

} // namespace
} // namespace ostrel::platform::linux_os
