#include "cli/ExploreCommand.h"
#include "cli/ExploreFakes.h"
#include "core/devices/CsvFields.h"
#include "platform/linux/LinuxTcpConnector.h"
#include "support/LoopbackTcpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ostrel::cli {
namespace {

using test::Capture;
using test::TRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shares, sessions and open files of one fake server; `Status` fails every call.
class TFakeShares final : public os::IShareReader {
public:
  explicit TFakeShares(std::vector<std::string>& log) : FLog(log) {}
  std::uint32_t Status = 0;
  os::TOpenFiles Files = {{"C:\\a.txt", "bob", "", 0, 3, 7}};
  std::uint32_t GetSharedResources(const std::string& host, os::TSharedResources& shares) override {
    FLog.push_back("GetSharedResources " + host);
    shares = {{"C$", "Default share", 0}, {"Data", "a;b \"c\"", 0}, {"IPC$", "Remote IPC", 3}};
    return Status;
  }
  std::uint32_t GetOpenFiles(const std::string&, os::TOpenFiles& files) override {
    files = Files;
    return Status;
  }
  std::uint32_t GetSessions(const std::string&, os::TSessions& sessions) override {
    sessions = {{"PC7", "ann", "", 1, 90, 0, true, "TCP"}};
    return Status;
  }
  std::uint32_t CloseFile(const std::string&, std::uint32_t) override { return 50; }

private:
  std::vector<std::string>& FLog;
};

class TFakeAccounts final : public os::IAccountReader {
public:
  std::uint32_t GetUsers(const std::string&, std::vector<os::TUserInfo>& users) override {
    os::TUserInfo ann;
    ann.Name = "ann";
    ann.SidType = 1;
    ann.Expiration = model::TDateTime{-1.0};
    users = {ann};
    return 0;
  }
  std::uint32_t GetLocalGroups(const std::string&, std::vector<os::TGroupInfo>& groups) override {
    groups = {{"Administrators", "", "S-1-5-32-544", 2, 16, "BUILTIN", 4}};
    return 0;
  }
  std::uint32_t GetGlobalGroups(const std::string&, std::vector<os::TGroupInfo>& groups) override {
    groups.clear();
    return 2220; // a member server without domain groups
  }
  std::uint32_t GetUserLocalGroups(const std::string&, const std::string& user,
                                   std::vector<std::string>& groups) override {
    groups = {"Administrators", "Remote Desktop Users"};
    return user == "ann" ? 0U : 2221U;
  }
  std::uint32_t GetUserGlobalGroups(const std::string&, const std::string&,
                                    std::vector<std::string>& groups) override {
    groups = {"None"};
    return 0;
  }
  std::uint32_t GetLocalGroupUsers(const std::string&, const std::string&,
                                   std::vector<std::string>& members) override {
    members = {"PC\\ann"};
    return 0;
  }
  std::uint32_t GetGlobalGroupUsers(const std::string&, const std::string&,
                                    std::vector<std::string>& members) override {
    members.clear();
    return 0;
  }
};

// Hands out records in batches of two; notes the query and how many records were taken.
class TFakeEventLogs final : public os::IEventLogReader {
public:
  os::TLogQuery Query;
  std::size_t Delivered = 0;
  std::uint32_t GetContainers(const std::string&, os::TLogContainers& containers) override {
    containers = {{"System", "System.evtx"}, {"Application", ""}};
    return 0;
  }
  std::uint32_t ReadLog(const std::string&, const os::TLogQuery& query,
                        const os::TLogRecordSink& sink, const os::TCancelCounter*) override {
    Query = query;
    for (std::uint32_t batch = 0; batch < 5; ++batch) {
      os::TLogRecords records(2);
      for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].EventType = i == 0 ? os::TEventType::etError : os::TEventType::etWarning;
        records[i].EventID = batch * 2 + static_cast<std::uint32_t>(i);
        records[i].Source = "disk";
        records[i].Description = "line one\rline two";
      }
      Delivered += records.size();
      if (!sink(std::move(records)))
        break;
    }
    return 0;
  }
};

class TFakeCounters final : public os::IPerfCounters {
public:
  std::vector<std::string> Instances;
  std::vector<std::string> SampledInstances;
  std::uint32_t EnumObjects(const std::string&, os::TCounters& objects) override {
    objects = {{"Processor", 2, {{"% Processor Time"}, {"% Idle Time"}}}};
    return 0;
  }
  std::uint32_t EnumObjectItems(const std::string&, const std::string& object,
                                std::vector<std::string>& counters,
                                std::vector<std::string>& instances) override {
    if (object != "Processor")
      return 0xC0000BB8; // no such object
    counters = {"% Processor Time"};
    instances = Instances;
    return 0;
  }
  std::uint32_t Sample(const std::string&, const std::string&, const std::string&,
                       const std::vector<std::string>& instances,
                       os::TCounterSample& sample) override {
    SampledInstances = instances;
    sample.Values = {12.5, std::nullopt};
    sample.Values.resize(std::max<std::size_t>(instances.size(), 1), 12.5);
    return 0;
  }
  std::string ErrorText(std::uint32_t status) const override {
    return status == 0xC0000BB8 ? "The specified object was not found on the computer." : "?";
  }
};

// A WMI host that answers two objects to any query and refuses the user "bad".
class TFakeWmiServices final : public os::IWmiServices {
public:
  explicit TFakeWmiServices(std::vector<std::string>& log) : FLog(log) {}
  os::TInstances ExecQuery(const std::string& wql) override {
    FLog.push_back("ExecQuery " + wql);
    return {{{"Name", "BIOS"}, {"Version", "1.0"}}, {{"Name", "Other"}, {"Version", "2"}}};
  }
  os::TInstances InstancesOf(const std::string& className) override {
    FLog.push_back("InstancesOf " + className);
    if (className == "Win32_Missing")
      throw os::EWmiError("Invalid class");
    return {{{"Name", "BIOS"}}};
  }
  os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                     const std::string&,
                                     const std::vector<os::TMethodArgument>&) override {
    return {};
  }

private:
  std::vector<std::string>& FLog;
};

class TFakeWmi final : public os::IWmiLocator {
public:
  explicit TFakeWmi(std::vector<std::string>& log) : FLog(log) {}
  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string& machine,
                                                  const std::string& user,
                                                  const std::string& password,
                                                  const std::string&) override {
    FLog.push_back("Connect " + machine + " " + user + " " + password);
    if (user == "bad")
      throw os::EWmiError("Access is denied.");
    return std::make_unique<TFakeWmiServices>(FLog);
  }

private:
  std::vector<std::string>& FLog;
};

// One startup entry; notes the machine name it was given.
class TFakeJournal final : public os::IMachineJournalReader {
public:
  std::string Machine;
  std::uint32_t ReadJournal(const std::string&, const std::string& machine,
                            os::TEventRecords& records) override {
    Machine = machine;
    records = {{6005, os::TEventKind::ekStartup,
                model::TDateTime::FromParts({2026, 12, 1, 8, 30, 0, 0}), "EventLog",
                "System startup", "Up"}};
    return 0;
  }
};

struct TFixture {
  std::vector<std::string> Log;
  TFakeShares Shares{Log};
  TFakeAccounts Accounts;
  TFakeEventLogs EventLogs;
  TFakeCounters Counters;
  TFakeWmi Wmi{Log};
  TFakeJournal Journal;
  test::TFakeLoginApi NetApi{Log};
  TExploreServices Services() {
    TExploreServices services;
    services.Shares = &Shares;
    services.Accounts = &Accounts;
    services.EventLogs = &EventLogs;
    services.Counters = &Counters;
    services.Wmi = &Wmi;
    services.NetApi = &NetApi;
    services.Journal = &Journal;
    services.LocalMachineName = "thispc";
    return services;
  }
  TRun Run(const TArgs& args, std::optional<std::string> password = "right") {
    const TExploreServices services = Services();
    return Capture([&](TCliContext& context) {
      return RunExploreWith(args, context, services, [&](const std::string&) { return password; });
    });
  }
};

TEST(ExploreCommandTest, BadInputIsToldBeforeAnyCall) {
  struct TCase {
    TArgs Args;
    const char* Message;
  };
  const TCase cases[] = {
      {{}, "expected a host and a page"},
      {{"10.0.0.5"}, "expected a host and a page"},
      {{"10.0.0.5", "disks"}, "unknown page 'disks'; the pages are shares, sessions"},
      {{"10.0.0.5", "shares", "--log", "System"}, "--log does not apply to the shares page"},
      {{"10.0.0.5", "shares", "--format", "xml"}, "--format takes table, csv or json"},
      {{"10.0.0.5", "shares", "--password", "x"}, "never taken on the command line"},
      {{"10.0.0.5", "shares", "--domain", "CORP"}, "--domain needs --user"},
      {{"10.0.0.5", "shares", "--user"}, "--user needs a value"},
      {{"10.0.0.5", "shares", "-x"}, "unknown option '-x'"},
      {{"a/b", "shares"}, "expected one host name or IPv4 address"},
      {{"10.0.0.5", "event-log", "--limit", "0", "--log", "System"}, "--limit takes a number"},
      {{"10.0.0.5", "event-log", "--source", "disk"}, "--source and --limit need --log"},
      {{"10.0.0.5", "counters", "--counter", "x"}, "--counter needs --object"},
      {{"10.0.0.5", "ports", "--ports", "1-70000"},
       "--ports: bad port list: port 70000 in '1-70000' is out of range"},
      {{"10.0.0.5", "ports", "--ports", "a-b"}, "--ports: bad port list: 'a-b' is not a port"},
      {{"10.0.0.5", "ports", "--ports", "90-80"}, "the range '90-80' ends before it starts"},
      {{"10.0.0.5", "ports", "--threads", "0"}, "--threads takes a number from 1 to 255"},
      {{"10.0.0.5", "ports", "--timeout", "61"}, "--timeout takes seconds from 0 to 60"},
      {{"10.0.0.5", "wmi"}, "the wmi page needs --query"},
  };
  for (const TCase& c : cases) {
    TFixture fixture;
    const TRun run = fixture.Run(c.Args);
    EXPECT_EQ(run.Code, kExitBadInput) << c.Message;
    EXPECT_THAT(run.Err, HasSubstr(c.Message));
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(fixture.Log.empty()) << c.Message;
  }
}

TEST(ExploreCommandTest, SharesPrintAsTableExportTextOrJson) {
  TFixture fixture;
  const TRun table = fixture.Run({"10.0.0.5", "shares"});
  EXPECT_EQ(table.Code, kExitOk) << table.Err;
  EXPECT_EQ(table.Out, "Name  Comment        Type\n"
                       "C$    Default share  Disk\n"
                       "Data  a;b \"c\"        Disk\n"
                       "IPC$  Remote IPC     IPC\n");
  EXPECT_EQ(table.Err, "3 item(s)\n");
  EXPECT_THAT(fixture.Log, ElementsAre("GetSharedResources 10.0.0.5"));

  const TRun csv = fixture.Run({"10.0.0.5", "shares", "--format", "csv"});
  EXPECT_EQ(csv.Out, "Name;Comment;Type\r\nC$;Default share;Disk\r\nData;\"a;b \"\"c\"\"\";Disk\r\n"
                     "IPC$;Remote IPC;IPC\r\n");
  EXPECT_EQ(devices::SplitRecords(csv.Out, ';').at(2).at(1), "a;b \"c\"");

  const TRun json = fixture.Run({"10.0.0.5", "shares", "--json"});
  const auto parsed = nlohmann::json::parse(json.Out);
  ASSERT_EQ(parsed.size(), 3U);
  EXPECT_EQ(parsed[2]["Name"], "IPC$");
  EXPECT_EQ(parsed[2]["Type"], "IPC");
}

// Values from the server reach the terminal without control characters in every format, and
// the CSV text guards formulas as the exported file does.
TEST(ExploreCommandTest, PeerTextIsNeutralisedInTablesAndCsv) {
  TFixture fixture;
  fixture.Shares.Files = {{"C:\\x\x1B]0;owned\x07.txt", "=cmd|'/C calc'!A0", "", 0, 3, 7},
                          {"two\nlines\x9B", "ann", "", 0, 1, 8}};
  for (const char* format : {"table", "csv"}) {
    SCOPED_TRACE(format);
    const TRun run = fixture.Run({"nas", "files", "--format", format});
    EXPECT_EQ(run.Code, kExitOk) << run.Err;
    for (const char control : {'\x1B', '\x07'})
      EXPECT_EQ(run.Out.find(control), std::string::npos);
    EXPECT_EQ(run.Out.find("\x9B"), std::string::npos);
    EXPECT_THAT(run.Out, HasSubstr("C:\\x"));
  }
  const TRun csv = fixture.Run({"nas", "files", "--format", "csv"});
  EXPECT_THAT(csv.Out, HasSubstr(";'=cmd|'/C calc'!A0;"));
  EXPECT_THAT(csv.Out, HasSubstr("\"two\nlines"));
  const TRun table = fixture.Run({"nas", "files"});
  EXPECT_EQ(table.Out.find("two\nlines"), std::string::npos) << "a value started a line";
}

TEST(ExploreCommandTest, ReaderFailuresAreReportedWithTheirText) {
  TFixture fixture;
  fixture.Shares.Status = 53;
  const TRun failed = fixture.Run({"nas", "sessions"});
  EXPECT_EQ(failed.Code, kExitNothingFound);
  EXPECT_EQ(failed.Out, "");
  EXPECT_EQ(failed.Err,
            "ostrel-cli explore: nas: sessions: The network path was not found. (error 53)\n");

  const TRun missing = fixture.Run({"nas", "services"});
  EXPECT_EQ(missing.Code, kExitNothingFound);
  EXPECT_THAT(missing.Err, HasSubstr("services: The request is not supported. (error 50)"));
}

TEST(ExploreCommandTest, UserLogsOnBeforeTheReadAndOffAfterIt) {
  TFixture fixture;
  const TRun run = fixture.Run({"nas", "files", "--user", "ann", "--domain", "CORP"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_THAT(run.Out, HasSubstr("RW-----"));
  EXPECT_THAT(fixture.Log, ElementsAre("UseAdd nas CORP\\ann right", "UseDel nas"));

  // A failing page still logs off.
  fixture.Log.clear();
  fixture.Shares.Status = 5;
  EXPECT_EQ(fixture.Run({"nas", "shares", "--user", "ann"}).Code, kExitNothingFound);
  EXPECT_THAT(fixture.Log,
              ElementsAre("UseAdd nas \\ann right", "GetSharedResources nas", "UseDel nas"));

  // A refused logon reads nothing.
  fixture.Log.clear();
  const TRun refused = fixture.Run({"nas", "shares", "--user", "ann"}, "wrong");
  EXPECT_EQ(refused.Code, kExitNothingFound);
  EXPECT_THAT(refused.Err, HasSubstr("nas refused ann: The user name or password is incorrect."));
  EXPECT_THAT(fixture.Log, ElementsAre("UseAdd nas \\ann wrong"));

  // Without a password nothing is tried; this machine needs no logon.
  fixture.Log.clear();
  EXPECT_EQ(fixture.Run({"nas", "shares", "--user", "ann"}, std::nullopt).Code, kExitBadInput);
  EXPECT_TRUE(fixture.Log.empty());
  fixture.Shares.Status = 0;
  EXPECT_EQ(fixture.Run({"localhost", "shares", "--user", "ann"}).Code, kExitOk);
  EXPECT_THAT(fixture.Log, ElementsAre("GetSharedResources localhost"));
}

TEST(ExploreCommandTest, AccountsGatherMembershipsOfUsersAndGroups) {
  TFixture fixture;
  const TRun run = fixture.Run({"nas", "accounts", "--format", "json"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  const auto rows = nlohmann::json::parse(run.Out);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0]["Expiration"], "Never");
  EXPECT_EQ(rows[0]["Membership"], "Administrators,\"Remote Desktop Users\",None");
  EXPECT_EQ(rows[1]["SID Type"], "SidTypeAlias");
  EXPECT_EQ(rows[1]["Membership"], "PC\\ann");
}

TEST(ExploreCommandTest, EventLogListsLogsOrReadsUpToTheLimit) {
  TFixture fixture;
  const TRun logs = fixture.Run({"nas", "event-log"});
  EXPECT_EQ(logs.Code, kExitOk);
  EXPECT_EQ(logs.Out, "Name         File\nSystem       System.evtx\nApplication\n");

  const TRun run = fixture.Run(
      {"nas", "event-log", "--log", "System", "--source", "disk,ntfs", "--limit", "3", "--json"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(fixture.EventLogs.Query.SourceName, "System");
  EXPECT_EQ(fixture.EventLogs.Query.SourceFilter, "disk,ntfs");
  EXPECT_EQ(fixture.EventLogs.Delivered, 4U); // the reader was stopped after the second batch
  const auto rows = nlohmann::json::parse(run.Out);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0]["Type"], "Error");
  EXPECT_EQ(rows[1]["Type"], "Warning");
  EXPECT_EQ(rows[2]["Event"], "2");
  EXPECT_EQ(rows[2]["Description"], "line one\rline two");
  EXPECT_EQ(run.Err, "3 item(s)\n");
}

TEST(ExploreCommandTest, JournalNamesTheMachineItReads) {
  TFixture fixture;
  const TRun run = fixture.Run({"10.0.0.5", "journal", "--json"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(fixture.Journal.Machine, "10.0.0.5");
  EXPECT_EQ(nlohmann::json::parse(run.Out),
            nlohmann::json::parse(R"([{"Timestamp":"2026-12-01 08:30:00","Source":"EventLog",
                                       "Event":"System startup","Details":"Up"}])"));
  EXPECT_EQ(fixture.Run({"localhost", "journal"}).Code, kExitOk);
  EXPECT_EQ(fixture.Journal.Machine, "thispc");
  EXPECT_EQ(fixture.Run({"10.0.0.5", "journal", "--machine", "FILES"}).Code, kExitOk);
  EXPECT_EQ(fixture.Journal.Machine, "FILES");
}

TEST(ExploreCommandTest, CountersListObjectsItemsOrSampleEveryInstance) {
  TFixture fixture;
  EXPECT_EQ(fixture.Run({"nas", "counters"}).Out,
            "Object     Instances  Counters\nProcessor          2         2\n");
  fixture.Counters.Instances = {"0", "1"};
  EXPECT_EQ(fixture.Run({"nas", "counters", "--object", "Processor"}).Out,
            "Kind      Name\nCounter   % Processor Time\nInstance  0\nInstance  1\n");
  const TRun sample = fixture.Run(
      {"nas", "counters", "--object", "Processor", "--counter", "% Processor Time", "--json"});
  EXPECT_EQ(sample.Code, kExitOk);
  EXPECT_THAT(fixture.Counters.SampledInstances, ElementsAre("0", "1"));
  EXPECT_EQ(nlohmann::json::parse(sample.Out),
            nlohmann::json::parse(R"([{"Instance":"0","Value":"12.500000"},
                                      {"Instance":"1","Value":""}])"));
  fixture.Counters.Instances.clear();
  EXPECT_THAT(fixture.Run({"nas", "counters", "--object", "Processor", "--counter", "x"}).Out,
              HasSubstr("(none)"));
  const TRun missing = fixture.Run({"nas", "counters", "--object", "Disk"});
  EXPECT_EQ(missing.Code, kExitNothingFound);
  EXPECT_THAT(missing.Err, HasSubstr("The specified object was not found on the computer."));
}

TEST(ExploreCommandTest, WmiRunsSelectsAsQueriesAndOtherTextAsClassNames) {
  TFixture fixture;
  const TRun run = fixture.Run({"srv", "wmi", "--query", "select Name, Version from Win32_BIOS",
                                "--user", "ann", "--domain", "CORP"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "#  Name   Version\n0  BIOS   1.0\n1  Other  2\n");
  EXPECT_THAT(fixture.Log,
              ElementsAre("UseAdd srv CORP\\ann right", "Connect srv CORP\\ann right",
                          "ExecQuery select Name, Version from Win32_BIOS", "UseDel srv"));

  fixture.Log.clear();
  EXPECT_EQ(fixture.Run({"localhost", "wmi", "--query", "Win32_BIOS"}).Code, kExitOk);
  EXPECT_THAT(fixture.Log, ElementsAre("Connect   ", "InstancesOf Win32_BIOS"));

  const TRun failed = fixture.Run({"srv", "wmi", "--query", "Win32_Missing"});
  EXPECT_EQ(failed.Code, kExitNothingFound);
  EXPECT_THAT(failed.Err, HasSubstr("srv: wmi: Invalid class"));
  const TRun denied = fixture.Run({"localhost", "wmi", "--query", "Win32_BIOS", "--user", "bad"});
  EXPECT_EQ(denied.Code, kExitNothingFound);
  EXPECT_THAT(denied.Err, HasSubstr("Access is denied."));
}

TEST(ExploreCommandTest, PortsFindsOpenLoopbackPortsOnly) {
  ostrel::test::TLoopbackTcpServer server(ostrel::test::TLoopbackTcpServer::Answer(""));
  const std::uint16_t closed = ostrel::test::UnusedLoopbackPort();
  platform::linux_os::TLinuxTcpConnector connector;
  TFixture fixture;
  TExploreServices services = fixture.Services();
  services.Tcp = &connector;
  const auto run = [&](const std::string& ports, const std::string& host = "127.0.0.1") {
    return Capture([&](TCliContext& context) {
      return RunExploreWith({host, "ports", "--ports", ports, "--timeout", "2"}, context, services,
                            [](const std::string&) { return std::nullopt; });
    });
  };
  const std::string open = std::to_string(server.Port());
  const TRun found = run(open);
  EXPECT_EQ(found.Code, kExitOk) << found.Err;
  EXPECT_THAT(found.Out, HasSubstr("\n" + open + "  TCP   Opened\n"));
  EXPECT_EQ(found.Err, "1 item(s)\n");
  const TRun none = run(std::to_string(closed));
  EXPECT_EQ(none.Out, "Port  Type  Status  Description\n");
  EXPECT_EQ(none.Err, "0 item(s)\n");
  // A list with a range: the open port is found once for each time it is named.
  const TRun listed = run(std::to_string(closed) + "," + open + "-" + open + "," + open);
  EXPECT_EQ(listed.Err, "2 item(s)\n");
  // Cancelled (Ctrl+C) before the first batch: nothing is probed, and the command says so.
  const os::TCancelCounter cancel{1};
  services.Cancel = &cancel;
  const TRun cancelled = run(open);
  EXPECT_EQ(cancelled.Code, kExitOk);
  EXPECT_EQ(cancelled.Err, "cancelled after 0 of 1 ports\n0 item(s)\n");
  services.Cancel = nullptr;
  // A text that is no plain dotted address is a name, and no resolver knows it here.
  const TRun unknown = run(open, "127.0.0.300");
  EXPECT_EQ(unknown.Code, kExitNothingFound);
  EXPECT_THAT(unknown.Err, HasSubstr("no IPv4 address is known for 127.0.0.300"));
}

} // namespace
} // namespace ostrel::cli
