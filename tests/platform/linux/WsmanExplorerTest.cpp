#include "core/explorer/MachineJournal.h"
#include "core/explorer/windows/EventLogReader.h"
#include "core/explorer/windows/PerfCounters.h"
#include "core/remote/Wmi.h"
#include "platform/linux/wsman/WsmanWmi.h"
#include "support/UserListAccounts.h"
#include "support/WsmanTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::platform::linux_os {
namespace {

constexpr const char* kHost = "127.0.0.1";

std::string Event(std::uint32_t number, const std::string& log, const std::string& source,
                  std::uint32_t code = 7036) {
  return "<p:Category>2</p:Category><p:ComputerName>PC7</p:ComputerName><p:Data>0</p:Data>"
         "<p:Data>65</p:Data><p:EventCode>" +
         std::to_string(code) +
         "</p:EventCode><p:EventType>2</p:EventType>"
         "<p:InsertionStrings>Print Spooler</p:InsertionStrings><p:InsertionStrings>running"
         "</p:InsertionStrings><p:Logfile>" +
         log + "</p:Logfile><p:RecordNumber>" + std::to_string(number) +
         "</p:RecordNumber><p:SourceName>" + source +
         "</p:SourceName><p:TimeGenerated><cim:Datetime>2024-01-15T10:30:00Z</cim:Datetime>"
         "</p:TimeGenerated><p:User>NT AUTHORITY\\SYSTEM</p:User>";
}

class WsmanExplorerTest : public ostrel::test::TCertificateSuite {
protected:
  ostrel::test::TWsmanFixtureData Host() {
    ostrel::test::TWsmanFixtureData data;
    data.User = "PC7\\admin";
    data.Password = "pw";
    data.PageSize = 100;
    data.FilterWhere = true;
    return data;
  }
  std::unique_ptr<os::IWmiLocator> Locator(std::uint16_t port) {
    TWsmanSettings settings;
    settings.Transport = TWsmanTransport::Https;
    settings.Auth = TWsmanAuth::Basic; // what the fixture demands
    settings.Port = port;
    settings.CaFile = FCerts.CaCert.string();
    settings.ConnectTimeoutMs = 3000;
    settings.TimeoutMs = 10000;
    settings.PullBatch = 100;
    FCredentials.Add(kHost, {"PC7", "admin", "pw"});
    return MakeWmiLocator(settings, FCredentials);
  }
  os::THostCredentials FCredentials;
};

TEST_F(WsmanExplorerTest, QueriesStreamPageByPageAndAStopReleasesTheEnumeration) {
  auto data = Host();
  data.PageSize = 2;
  for (int i = 0; i < 10; ++i)
    data.Classes["Win32_Thing"].push_back("<p:Id>" + std::to_string(i) + "</p:Id>");
  ostrel::test::TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, data);
  auto services = Locator(server.Port())->ConnectServer(kHost, {}, {}, "root\\CIMV2");

  std::vector<std::size_t> sizes;
  services->ExecQueryEach("select * from Win32_Thing where Id >= 1", 3,
                          [&](os::TInstances&& batch) {
                            sizes.push_back(batch.size());
                            return true;
                          });
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, 3}));

  const auto before = server.Accepted().size();
  std::string first;
  services->ExecQueryEach("select * from Win32_Thing", 3, [&](os::TInstances&& batch) {
    first = remote::WMIGetValue(batch, "Id", 0);
    return false;
  });
  EXPECT_EQ(first, "0");
  const auto requests = server.Accepted();
  // Enumerate, one Pull for the third object, then Release instead of the other pulls.
  ASSERT_EQ(requests.size() - before, 3U);
  EXPECT_NE(requests.back().Body.find("enumeration/Release"), std::string::npos);
}

TEST_F(WsmanExplorerTest, EventLogsOfThousandsOfRecordsArriveInWindowsNewestFirst) {
  auto data = Host();
  auto& events = data.Classes["Win32_NTLogEvent"];
  for (std::uint32_t number = 1; number <= 2500; ++number)
    events.push_back(Event(number, number % 10 == 0 ? "Application" : "System",
                           number % 3 == 0 ? "Service Control Manager" : "EventLog"));
  data.Classes["Win32_NTEventlogFile"] = {
      "<p:LogfileName>Application</p:LogfileName><p:Name>C:\\Logs\\Application.evtx</p:Name>",
      "<p:LogfileName>System</p:LogfileName><p:Name>C:\\Logs\\System.evtx</p:Name>"};
  ostrel::test::TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, data);
  auto locator = Locator(server.Port());
  explorer::TWmiEventLogReader reader(*locator);

  os::TLogContainers containers;
  ASSERT_EQ(reader.GetContainers(kHost, containers), 0U);
  EXPECT_EQ(containers, (os::TLogContainers{{"Application", "C:\\Logs\\Application.evtx"},
                                            {"System", "C:\\Logs\\System.evtx"}}));

  os::TLogQuery query;
  query.SourceName = "System";
  query.SourceFilter = "EventLog";
  std::vector<std::uint32_t> numbers;
  std::size_t largest = 0;
  os::TLogRecord sample;
  ASSERT_EQ(reader.ReadLog(
                kHost, query,
                [&](os::TLogRecords&& batch) {
                  largest = std::max(largest, batch.size());
                  for (const auto& record : batch)
                    numbers.push_back(static_cast<std::uint32_t>(std::stoul(record.Cursor)));
                  sample = batch.front();
                  return true;
                },
                nullptr),
            0U);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t number = 2500; number >= 1; --number)
    if (number % 10 != 0 && number % 3 != 0)
      expected.push_back(number);
  EXPECT_EQ(numbers, expected);
  EXPECT_LE(largest, explorer::kEventLogBatch);
  EXPECT_EQ(sample.EventType, os::TEventType::etWarning);
  EXPECT_EQ(sample.Source, "EventLog");
  EXPECT_EQ(sample.Category, "2");
  EXPECT_EQ(sample.EventID, 7036U);
  EXPECT_EQ(sample.Username, "SYSTEM");
  EXPECT_EQ(sample.Domain, "NT AUTHORITY");
  EXPECT_EQ(sample.Computer, "PC7");
  EXPECT_EQ(sample.Description, "Print Spooler\rrunning");
  EXPECT_EQ(sample.BinaryData, "00,41");
  EXPECT_EQ(sample.CharData, ".,A");

  FCredentials.RemoveAll(kHost);
  FCredentials.Add(kHost, {"PC7", "admin", "wrong"});
  EXPECT_EQ(reader.ReadLog(
                kHost, query, [](os::TLogRecords&&) { return true; }, nullptr),
            5U);
}

TEST_F(WsmanExplorerTest, TheJournalIsDistilledFromTheHostsSystemAndSecurityLogs) {
  auto data = Host();
  auto& events = data.Classes["Win32_NTLogEvent"];
  events.push_back(Event(1, "System", "Microsoft-Windows-Kernel-General", 12));
  std::string logon;
  for (const char* text :
       {"S-1-5-18", "PC7$", "WORKGROUP", "0x3e7",     "S-1-5-21-9", "alice", "PC7",
        "0x5a1",    "10",   "User32",    "Negotiate", "PC7",        "-",     "-",
        "0",        "0x1",  "-",         "-",         "192.0.2.5",  "50123", "%%1833"})
    logon += std::string("<p:InsertionStrings>") + text + "</p:InsertionStrings>";
  events.push_back(
      "<p:EventCode>4624</p:EventCode><p:EventType>4</p:EventType>" + logon +
      "<p:Logfile>Security</p:Logfile><p:RecordNumber>7</p:RecordNumber><p:SourceName>"
      "Microsoft-Windows-Security-Auditing</p:SourceName><p:TimeGenerated><cim:Datetime>"
      "2024-01-15T11:00:00Z</cim:Datetime></p:TimeGenerated>");
  ostrel::test::TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, data);
  auto locator = Locator(server.Port());
  explorer::TWmiEventLogReader logs(*locator);
  ostrel::test::TUserListAccounts accounts;
  explorer::TMachineJournal journal(logs, accounts);

  os::TEventRecords records;
  ASSERT_EQ(journal.ReadJournal(kHost, "PC7", records), 0U);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].Kind, os::TEventKind::ekStartup);
  EXPECT_EQ(records[1].Description, "User alice logged in via RDP");
  EXPECT_EQ(records[1].Details, "Source IP: 192.0.2.5:50123");
}

TEST_F(WsmanExplorerTest, CountersComeFromTheFormattedPerformanceClasses) {
  auto data = Host();
  data.Classes["Win32_PerfFormattedData_PerfOS_Processor"] = {
      "<p:Caption xsi:nil=\"true\"/><p:Name>0</p:Name><p:PercentProcessorTime>12"
      "</p:PercentProcessorTime><p:Timestamp_Sys100NS>1</p:Timestamp_Sys100NS>",
      "<p:Caption xsi:nil=\"true\"/><p:Name>_Total</p:Name><p:PercentProcessorTime>7"
      "</p:PercentProcessorTime><p:Timestamp_Sys100NS>1</p:Timestamp_Sys100NS>"};
  ostrel::test::TWsmanTestServer server(FCerts.ServerCert, FCerts.ServerKey, data);
  auto locator = Locator(server.Port());
  explorer::TWmiPerfCounters counters(*locator, std::chrono::milliseconds(1));

  os::TCounters objects;
  ASSERT_EQ(counters.EnumObjects(kHost, objects), 0U);
  EXPECT_EQ(objects, (os::TCounters{{"PerfOS_Processor", 2, {{"PercentProcessorTime"}}}}));
  os::TCounterSample sample;
  ASSERT_EQ(
      counters.Sample(kHost, "PerfOS_Processor", "PercentProcessorTime", {"_Total", "0"}, sample),
      0U);
  EXPECT_EQ(sample.Values, (std::vector<std::optional<double>>{7.0, 12.0}));
}

} // namespace
} // namespace ostrel::platform::linux_os
