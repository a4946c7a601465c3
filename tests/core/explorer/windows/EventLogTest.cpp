#include "core/explorer/windows/EventLogReader.h"
#include "core/explorer/windows/EventLogRecord.h"
#include "support/TimeZoneGuard.h"
#include "support/WmiTableFake.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::explorer {
namespace {

using os::TEventType;

os::TInstanceProperties Event(std::uint32_t number, const std::string& log,
                              const std::string& source, const std::string& more = {}) {
  os::TInstanceProperties object = {
      {"Category", "0"},      {"ComputerName", "PC7"},
      {"Data", "NULL"},       {"EventCode", "7036"},
      {"EventType", "3"},     {"InsertionStrings", "Spooler|running"},
      {"Logfile", log},       {"RecordNumber", std::to_string(number)},
      {"SourceName", source}, {"TimeGenerated", "20240115103000.000000+000"},
      {"User", "NULL"}};
  if (!more.empty())
    object.push_back({"Note", more});
  return object;
}

TEST(EventLogRecord, MapsTheFieldsOfAWmiEvent) {
  struct TCase {
    const char* Name;
    os::TInstanceProperties Object;
    os::TLogRecord Expected;
  };
  os::TLogRecord base;
  base.EventType = TEventType::etInformation;
  const auto with = [&](auto change) {
    os::TLogRecord record = base;
    change(record);
    return record;
  };
  const TCase cases[] = {
      {"error with qualifier bits and a domain user",
       {{"EventType", "1"},
        {"EventCode", "3221232481"},
        {"User", "PC7\\alice"},
        {"Category", "12"},
        {"SourceName", "Service Control Manager"},
        {"ComputerName", "pc7.lan"},
        {"RecordNumber", "44"}},
       with([](auto& r) {
         r.EventType = TEventType::etError;
         r.EventID = 7009;
         r.Username = "alice";
         r.Domain = "PC7";
         r.Category = "12";
         r.Source = "Service Control Manager";
         r.Computer = "pc7.lan";
         r.Cursor = "44";
       })},
      {"warning", {{"EventType", "2"}}, with([](auto& r) { r.EventType = TEventType::etWarning; })},
      {"audit success", {{"EventType", "4"}}, with([](auto& r) {
         r.EventType = TEventType::etAuditSuccess;
       })},
      {"audit failure", {{"EventType", "5"}}, with([](auto& r) {
         r.EventType = TEventType::etAuditFailure;
       })},
      {"type 0 is information", {{"EventType", "0"}}, base},
      {"no user is an empty user", {{"User", "NULL"}}, base},
      {"a user without domain", {{"User", "SYSTEM"}}, with([](auto& r) { r.Username = "SYSTEM"; })},
      {"insertion strings joined with CR and trimmed",
       {{"InsertionStrings", "  first|second||last  "}},
       with([](auto& r) { r.Description = "first\rsecond\r\rlast"; })},
      {"integer insertion strings", {{"InsertionStrings", "0;5"}}, with([](auto& r) {
         r.Description = "0\r5";
       })},
      {"one insertion string with a semicolon", {{"InsertionStrings", "a;b"}}, with([](auto& r) {
         r.Description = "a;b";
       })},
      {"data bytes", {{"Data", "0;44;65;255"}}, with([](auto& r) {
         r.BinaryData = "00,2C,41,FF";
         r.CharData = ".,.,A,\xC3\xBF";
       })},
      {"one data byte", {{"Data", "10"}}, with([](auto& r) {
         r.BinaryData = "0A";
         r.CharData = ".";
       })},
      {"data that are not bytes are left out", {{"Data", "1;256"}}, base},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(LogRecordFromWmi(test.Object, false), test.Expected);
  }
}

TEST(EventLogRecord, TimesAreConvertedFromTheirOffsetToUtcOrLocalTime) {
  const ostrel::test::TTimeZoneGuard zone("EST5");
  const os::TInstanceProperties object = {{"TimeGenerated", "20240115103000.250000+060"}};
  const auto utc = LogRecordFromWmi(object, false).DateTime.ToParts();
  EXPECT_EQ(utc, (model::TDateTimeParts{2024, 1, 15, 9, 30, 0, 250}));
  const auto local = LogRecordFromWmi(object, true).DateTime.ToParts();
  EXPECT_EQ(local, (model::TDateTimeParts{2024, 1, 15, 4, 30, 0, 250}));

  for (const char* bad : {"", "2024", "20240230103000.000000+000", "2024011510300x.000000+000",
                          "20240115103000.000000*000", "20241315103000.000000+000",
                          "99991231235959.999999+000", "00010101000000.000000+000"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(CimDateTimeToTimePoint(bad).has_value());
  }
  EXPECT_EQ(LogRecordFromWmi({{"TimeGenerated", "garbage"}}, true).DateTime.Value, 0.0);
}

TEST(EventLogRecord, QuotesValuesSoTheyStayOneValue) {
  EXPECT_EQ(WqlQuote("System"), "'System'");
  EXPECT_EQ(WqlQuote("O'Brien"), "'O\\'Brien'");
  EXPECT_EQ(WqlQuote("a\\b"), "'a\\\\b'");
  EXPECT_EQ(WqlEndsWithPattern("50%_[x]"), "'%50[%][_][[]x]'");
  EXPECT_THROW((void)WqlQuote("line\nbreak"), EWqlText);
  EXPECT_THROW((void)WqlEndsWithPattern(std::string("nul\0", 4)), EWqlText);
}

TEST(EventLogRecord, SourceFilterIsACaseInsensitiveSubstringTestWithCommas) {
  const std::string journal = "Microsoft-Windows-Kernel-General,Microsoft-Windows-Kernel-Power,"
                              "EventLog,Microsoft-Windows-WindowsUpdateClient";
  struct TCase {
    std::string Filter;
    std::string Source;
    bool Passes;
  };
  const TCase cases[] = {
      {journal, "EventLog", true},
      {journal, "eventlog", true},
      {journal, "Microsoft-Windows-Kernel-Power", true},
      {journal, "Power", true}, // the tail of a name passes
      {journal, "Microsoft-Windows-Kernel", false},
      {journal, "Service Control Manager", false},
      {journal, "Kernel-Power,EventLog", true},
      {"", "Anything", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Source);
    EXPECT_EQ(SourcePassesFilter(test.Filter, test.Source), test.Passes);
  }
}

TEST(WmiServices, ABackendThatCannotStreamHandsItsAnswerOutInBatches) {
  class TWhole final : public os::IWmiServices {
  public:
    os::TInstances ExecQuery(const std::string&) override {
      os::TInstances all;
      for (int i = 0; i < 7; ++i)
        all.push_back({{"Id", std::to_string(i)}});
      return all;
    }
    os::TInstances InstancesOf(const std::string& name) override { return ExecQuery(name); }
    os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                       const std::string&,
                                       const std::vector<os::TMethodArgument>&) override {
      return {};
    }
  } services;
  std::vector<std::string> seen;
  std::vector<std::size_t> sizes;
  services.ExecQueryEach("select Id from X", 3, [&](os::TInstances&& batch) {
    sizes.push_back(batch.size());
    for (const auto& object : batch)
      seen.push_back(object[0].Value);
    return sizes.size() < 2;
  });
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3}));
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  sizes.clear();
  services.ExecQueryEach("select Id from X", 0, [&](os::TInstances&& batch) {
    sizes.push_back(batch.size());
    return true;
  });
  EXPECT_EQ(sizes, std::vector<std::size_t>(7, 1));
}

struct TReaderTest : ::testing::Test {
  ostrel::test::TWmiTable Host;
  ostrel::test::TWmiTableLocator Locator{Host};

  std::vector<os::TLogRecords> Read(TWmiEventLogReader& reader, const os::TLogQuery& query,
                                    std::uint32_t& status, std::size_t stopAfter = 0) {
    std::vector<os::TLogRecords> batches;
    status = reader.ReadLog(
        "pc7", query,
        [&](os::TLogRecords&& batch) {
          batches.push_back(std::move(batch));
          return stopAfter == 0 || batches.size() < stopAfter;
        },
        nullptr);
    return batches;
  }
};

TEST_F(TReaderTest, ContainersAreTheLogFilesOrTheThreeDefaultsOnFailure) {
  Host.Classes["Win32_NTEventlogFile"] = {
      {{"LogfileName", "Application"}, {"Name", "C:\\Logs\\Application.evtx"}},
      {{"LogfileName", "System"}, {"Name", "C:\\Logs\\System.evtx"}}};
  TWmiEventLogReader reader(Locator);
  os::TLogContainers containers;
  ASSERT_EQ(reader.GetContainers("pc7", containers), 0U);
  EXPECT_EQ(containers, (os::TLogContainers{{"Application", "C:\\Logs\\Application.evtx"},
                                            {"System", "C:\\Logs\\System.evtx"}}));

  Host.Denied = true;
  EXPECT_EQ(reader.GetContainers("pc7", containers), 5U);
  EXPECT_EQ(containers,
            (os::TLogContainers{{"Application", ""}, {"Security", ""}, {"System", ""}}));
  Host.Denied = false;
  Host.Unreachable = true;
  EXPECT_EQ(reader.GetContainers("pc7", containers), 1722U);
}

TEST_F(TReaderTest, ThousandsOfRecordsStreamInBoundedBatchesInRecordOrder) {
  auto& events = Host.Classes["Win32_NTLogEvent"];
  std::vector<std::uint32_t> expected;
  for (std::uint32_t number = 5001; number <= 8000; ++number) {
    if (number % 7 == 0)
      continue; // gaps: overwritten or cleared records
    events.push_back(Event(number, "System", "Service Control Manager"));
    expected.push_back(number);
  }
  events.push_back(Event(9000, "Application", "Other log"));
  Host.Reverse = true; // the host's order must not matter

  for (const bool newestFirst : {true, false}) {
    SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
    Host.LargestAnswer = 0;
    TWmiEventLogReader reader(Locator, 250);
    os::TLogQuery query;
    query.SourceName = "System";
    query.ReverseOrder = newestFirst;
    std::uint32_t status = 1;
    const auto batches = Read(reader, query, status);
    ASSERT_EQ(status, 0U);
    std::vector<std::uint32_t> numbers;
    for (const auto& batch : batches) {
      EXPECT_LE(batch.size(), 250U);
      for (const auto& record : batch)
        numbers.push_back(static_cast<std::uint32_t>(std::stoul(record.Cursor)));
    }
    auto order = expected;
    if (newestFirst)
      std::reverse(order.begin(), order.end());
    EXPECT_EQ(numbers, order);
    EXPECT_LE(Host.LargestAnswer, 250U); // never more than a window held at once
  }
}

TEST_F(TReaderTest, TheSourceFilterPassesExactlyWhatItsRulePasses) {
  auto& events = Host.Classes["Win32_NTLogEvent"];
  const char* sources[] = {
      "EventLog",  "Microsoft-Windows-Kernel-Power", "Power", "er",    "",
      "Kernel",    "Service Control Manager",        "ower",  "Tower", "Power,EventLog",
      "a,EventLog"};
  std::uint32_t number = 1;
  for (const char* source : sources)
    events.push_back(Event(number++, "System", source));
  TWmiEventLogReader reader(Locator);
  os::TLogQuery query;
  query.SourceName = "System";
  query.ReverseOrder = false;
  query.SourceFilter = "Microsoft-Windows-Kernel-Power,EventLog";
  std::uint32_t status = 1;
  std::vector<std::string> passed;
  for (const auto& batch : Read(reader, query, status))
    for (const auto& record : batch)
      passed.push_back(record.Source);
  EXPECT_EQ(status, 0U);
  std::vector<std::string> expected;
  for (const char* source : sources)
    if (SourcePassesFilter(query.SourceFilter, source))
      expected.emplace_back(source);
  EXPECT_EQ(passed, expected);
  // EventLog, Kernel-Power, Power, er, "", ower, Power,EventLog
  EXPECT_EQ(expected.size(), 7U);
}

TEST_F(TReaderTest, ALogNameCannotChangeTheQuery) {
  auto& events = Host.Classes["Win32_NTLogEvent"];
  events.push_back(Event(1, "System", "EventLog"));
  events.push_back(Event(2, "Sys' or Logfile='System", "EventLog"));
  TWmiEventLogReader reader(Locator);
  os::TLogQuery query;
  query.SourceName = "Sys' or Logfile='System";
  std::uint32_t status = 1;
  const auto batches = Read(reader, query, status);
  EXPECT_EQ(status, 0U);
  ASSERT_EQ(batches.size(), 1U);
  ASSERT_EQ(batches[0].size(), 1U);
  EXPECT_EQ(batches[0][0].Cursor, "2");

  query.SourceName = "System\r\n";
  EXPECT_EQ(reader.ReadLog(
                "pc7", query, [](os::TLogRecords&&) { return true; }, nullptr),
            87U);
  query.SourceName.clear();
  EXPECT_EQ(reader.ReadLog(
                "pc7", query, [](os::TLogRecords&&) { return true; }, nullptr),
            87U);
}

TEST_F(TReaderTest, StopsWhenTheSinkOrTheCancelCounterSaysSo) {
  auto& events = Host.Classes["Win32_NTLogEvent"];
  for (std::uint32_t number = 1; number <= 100; ++number)
    events.push_back(Event(number, "System", "EventLog"));
  TWmiEventLogReader reader(Locator, 10);
  os::TLogQuery query;
  query.SourceName = "System";
  std::uint32_t status = 1;
  EXPECT_EQ(Read(reader, query, status, 2).size(), 2U);
  EXPECT_EQ(status, 0U);

  os::TCancelCounter cancel{1};
  EXPECT_EQ(reader.ReadLog(
                "pc7", query, [](os::TLogRecords&&) { return true; }, &cancel),
            1223U);
}

TEST_F(TReaderTest, FailuresAreStatusCodes) {
  TWmiEventLogReader reader(Locator);
  os::TLogQuery query;
  query.SourceName = "System";
  const auto sink = [](os::TLogRecords&&) { return true; };
  EXPECT_EQ(reader.ReadLog("pc7", query, sink, nullptr), 1722U); // the class does not exist
  Host.Classes["Win32_NTLogEvent"] = {};
  EXPECT_EQ(reader.ReadLog("pc7", query, sink, nullptr), 0U); // an empty log
  Host.Denied = true;
  EXPECT_EQ(reader.ReadLog("pc7", query, sink, nullptr), 5U);
}

} // namespace
} // namespace ostrel::explorer
