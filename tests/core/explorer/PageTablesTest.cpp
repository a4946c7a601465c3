#include "core/explorer/PageTables.h"
#include "core/devices/CsvFields.h"
#include "core/explorer/SystemNames.h"
#include "core/model/TextHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

using ::testing::ElementsAre;

const model::TFormatSettings kSettings = model::FixedFormatSettings();

std::vector<std::string> Captions(const TPageTable& table) {
  std::vector<std::string> captions;
  for (const TPageColumn& column : table.Columns)
    captions.push_back(column.Caption);
  return captions;
}

TEST(PageTablesTest, SharesNameTheirTypeFromTheLowFourBits) {
  const TPageTable table = ShareTable({{"C$", "Default share", 0},
                                       {"IPC$", "Remote IPC", 3},
                                       {"Laser", "Office printer", 1},
                                       {"COM1", "", 2},
                                       {"Odd", "", 7}});
  EXPECT_EQ(table.Columns,
            (std::vector<TPageColumn>{
                {"Name", 200, false}, {"Comment", 300, false}, {"Type", 100, false}}));
  ASSERT_EQ(table.Rows.size(), 5U);
  EXPECT_THAT(table.Rows[0], ElementsAre("C$", "Default share", "Disk"));
  EXPECT_EQ(table.Rows[1][2], "IPC");
  EXPECT_EQ(table.Rows[2][2], "Print");
  EXPECT_EQ(table.Rows[3][2], "Device");
  EXPECT_EQ(table.Rows[4][2], "");
}

TEST(PageTablesTest, OpenFilePermissionsPutEachLetterAtItsPlace) {
  struct TCase {
    std::uint32_t Mode;
    const char* Expected;
  };
  const TCase cases[] = {{0, "-------"},     {1 | 2, "RW-----"}, {1 | 2 | 16, "RW--D--"},
                         {127, "RWCXDAP"},   {64, "------P"},    {4 | 8 | 32, "--CX-A-"},
                         {0xFF80, "-------"}};
  for (const TCase& c : cases)
    EXPECT_EQ(FilePermissionsText(c.Mode), c.Expected) << c.Mode;

  const TPageTable table = OpenFileTable({{"C:\\a.txt", "bob", "", 2, 3, 4711}});
  EXPECT_EQ(table.Columns[3], (TPageColumn{"Locks", 0, true}));
  EXPECT_THAT(table.Rows.at(0), ElementsAre("4711", "C:\\a.txt", "bob", "2", "RW-----"));
}

TEST(PageTablesTest, SessionTimesReadAsDurationsWithDaysPastOneDay) {
  os::TSessionRecord guest{"10.0.0.9", "guest", "Samba", 3, 26 * 3600, 90, true, "TCP"};
  os::TSessionRecord plain{"PC7", "ann", "", 0, 0, 0, false, ""};
  const TPageTable table = SessionTable({guest, plain});
  EXPECT_THAT(Captions(table), ElementsAre("Client", "Username", "Time", "Idle Time", "Open Files",
                                           "Guest", "Transport", "Type"));
  EXPECT_TRUE(table.Columns[4].RightAligned);
  EXPECT_THAT(table.Rows.at(0), ElementsAre("10.0.0.9", "guest", "001 02:00:00", "00:01:30", "3",
                                            "Yes", "TCP", "Samba"));
  EXPECT_THAT(table.Rows.at(1),
              ElementsAre("PC7", "ann", "00:00:00", "00:00:00", "0", "No", "", ""));
}

TEST(PageTablesTest, TerminalSessionsShowStateClientAndDisplay) {
  os::TTerminalSessionRecord remote{2,    "RDP-Tcp#3", "",   "LAPTOP", "ann",     0,
                                    7601, 1920,        1080, 32,       "10.0.0.4"};
  os::TTerminalSessionRecord console{1, "Console", "", "", "admin", 4, 0, 0, 0, 0, ""};
  os::TTerminalSessionRecord listener{65536, "RDP-Tcp", "", "", "", 6, 0, 800, 600, 0, ""};
  os::TTerminalSessionRecord odd{9, "x", "", "", "", 10, 0, 0, 0, 0, ""};
  const TPageTable table = TerminalSessionTable({remote, console, listener, odd});
  EXPECT_EQ(table.Columns[0], (TPageColumn{"ID", 0, false}));
  EXPECT_EQ(table.Columns[5], (TPageColumn{"Client OS", 175, false}));
  EXPECT_THAT(table.Rows.at(0), ElementsAre("2", "RDP-Tcp#3", "ann", "LAPTOP", "Active",
                                            "Windows 7 SP 1", "1920 x 1080 @ 32-bit", "10.0.0.4"));
  EXPECT_THAT(table.Rows.at(1),
              ElementsAre("1", "Console", "admin", "", "Disconnected", "", "", ""));
  EXPECT_EQ(table.Rows.at(2)[4], "Listen");
  EXPECT_EQ(table.Rows.at(2)[6], ""); // no depth, no display text
  EXPECT_EQ(table.Rows.at(3)[4], "");
}

TEST(PageTablesTest, ServicesShowStateAndTypeTextsOrEmptyWhenUnknown) {
  using enum os::TServiceType;
  const TPageTable table = ServiceTable(
      {{"Spooler", "Automatic", "Print Spooler", "C:\\Windows\\spoolsv.exe", 4, svcOwnProcess},
       {"Broken", "?", "Broken one", "", os::kServiceStateUnknown, svcUnknown},
       {"Odd", "Manual", "Odd", "", 0, svcShareInteractiveProcess}});
  EXPECT_THAT(Captions(table),
              ElementsAre("Name", "Status", "Startup", "Display Name", "Type", "Command Line"));
  EXPECT_THAT(table.Rows.at(0), ElementsAre("Spooler", "Running", "Automatic", "Print Spooler",
                                            "Own Process", "C:\\Windows\\spoolsv.exe"));
  EXPECT_THAT(table.Rows.at(1), ElementsAre("Broken", "", "?", "Broken one", "Unknown", ""));
  EXPECT_EQ(table.Rows.at(2)[1], "");
  EXPECT_EQ(table.Rows.at(2)[4], "Share Interactive Process");
}

TEST(PageTablesTest, ServiceCodeTablesCoverEveryCodeAndNothingElse) {
  EXPECT_EQ(StartTypeText(0), "Boot");
  EXPECT_EQ(StartTypeText(4), "Disabled");
  EXPECT_EQ(StartTypeText(5), "");
  EXPECT_EQ(ServiceStateText(1), "Stopped");
  EXPECT_EQ(ServiceStateText(5), "Continue/Pending");
  EXPECT_EQ(ServiceStateText(7), "Paused");
  EXPECT_EQ(ServiceStateText(8), "");
  struct TCase {
    std::uint32_t Value;
    const char* Text;
  };
  const TCase types[] = {{1, "Kernel Driver"},
                         {2, "File System Driver"},
                         {4, "Adapter"},
                         {8, "Recognizer Driver"},
                         {16, "Own Process"},
                         {32, "Shared Process"},
                         {256, "Desktop Interactive Process"},
                         {272, "Own Interactive Process"},
                         {288, "Share Interactive Process"},
                         {48, "Unknown"}, // own and shared flags together match no row
                         {0, "Unknown"}};
  for (const TCase& c : types)
    EXPECT_EQ(ServiceTypeText(ServiceTypeFromValue(c.Value)), c.Text) << c.Value;
}

TEST(PageTablesTest, ProcessWorkingSetIsAByteSizeAndEmptyWhenZero) {
  const TPageTable table = ProcessTable(
      {{4, 0, "System", "SYSTEM", 150, 1536 * 1024}, {812, 1, "notepad.exe", "ann", 0, 0}},
      kSettings);
  EXPECT_EQ(table.Columns[1], (TPageColumn{"Session ID", 65, true}));
  EXPECT_EQ(table.Columns[3], (TPageColumn{"Working Set", 100, true}));
  EXPECT_THAT(table.Rows.at(0), ElementsAre("4", "0", "System", "1.50 MB", "150", "SYSTEM"));
  EXPECT_THAT(table.Rows.at(1), ElementsAre("812", "1", "notepad.exe", "", "0", "ann"));
}

TEST(PageTablesTest, SoftwareInstallDateIsAShortDateOrEmpty) {
  const TPageTable table =
      SoftwareTable({{"Editor", "1.2", "Maker", model::TDateTime::FromDate(2021, 3, 15)},
                     {"Tool", "", "", model::TDateTime{}}},
                    kSettings);
  EXPECT_THAT(Captions(table), ElementsAre("Name", "Version", "Company", "Installation Date"));
  EXPECT_THAT(table.Rows.at(0), ElementsAre("Editor", "1.2", "Maker", "2021-03-15"));
  EXPECT_EQ(table.Rows.at(1)[3], "");
}

TEST(PageTablesTest, AccountsListUsersThenLocalThenGlobalGroups) {
  TAccountsData data;
  os::TUserInfo ann;
  ann.Name = "ann";
  ann.SidType = 1;
  ann.Sid = "S-1-5-21-1-2-3-1001";
  ann.Domain = "PC";
  ann.FullName = "Ann Example";
  ann.LogonCount = 7;
  // Seconds value 0 as the reader converts it: 1 January 1970, 01:00.
  ann.LastLogon = model::TDateTime{model::TDateTime::FromDate(1970, 1, 1).Value + 1.0 / 24};
  ann.Expiration = model::TDateTime{-1.0};
  os::TUserInfo bob;
  bob.Name = "bob";
  bob.SidType = 1;
  bob.Expiration = model::TDateTime::FromDate(2030, 6, 1);
  data.Users = {ann, bob};
  data.LocalGroups = {{"Administrators", "Admins", "S-1-5-32-544", 2, 16, "BUILTIN", 4}};
  data.GlobalGroups = {{"None", "Ordinary users", "S-1-5-21-1-2-3-513", 5, 28, "PC", 2}};
  data.UserLocalGroups["ann"] = {"Administrators", "Remote Desktop Users"};
  data.UserGlobalGroups["ann"] = {"None"};
  data.UserGlobalGroups["bob"] = {"None"};
  data.LocalGroupUsers["Administrators"] = {"PC\\ann", "PC\\Odd \"name\""};
  data.GlobalGroupUsers["None"] = {"PC\\ann", "PC\\bob"};

  const TPageTable table = AccountTable(data, kSettings);
  EXPECT_THAT(Captions(table),
              ElementsAre("SID Type", "Name", "Last Logon", "Logon Count", "Expiration", "Domain",
                          "Full Name", "Comment", "SID", "Membership"));
  EXPECT_TRUE(table.Columns[3].RightAligned);
  ASSERT_EQ(table.Rows.size(), 4U);
  EXPECT_THAT(table.Rows[0], ElementsAre("SidTypeUser", "ann", "1970-01-01 01:00:00", "7", "Never",
                                         "PC", "Ann Example", "", "S-1-5-21-1-2-3-1001",
                                         "Administrators,\"Remote Desktop Users\",None"));
  // No local groups: the global ones follow without a leading comma; no logon: empty.
  EXPECT_THAT(table.Rows[1], ElementsAre("SidTypeUser", "bob", "", "0", "2030-06-01 00:00:00", "",
                                         "", "", "", "None"));
  EXPECT_THAT(table.Rows[2],
              ElementsAre("SidTypeAlias", "Administrators", "", "", "", "BUILTIN", "", "Admins",
                          "S-1-5-32-544", "PC\\ann,\"PC\\Odd \"\"name\"\"\""));
  EXPECT_THAT(table.Rows[3],
              ElementsAre("SidTypeGroup", "None", "", "", "", "PC", "", "Ordinary users",
                          "S-1-5-21-1-2-3-513", "PC\\ann,PC\\bob"));
  // The membership text reads back into the same items.
  EXPECT_THAT(model::SplitCommaText(table.Rows[2][9]), ElementsAre("PC\\ann", "PC\\Odd \"name\""));
  // A machine that keeps no expiry (value 0) shows none, not the date of day 0.
  TAccountsData noExpiry;
  os::TUserInfo root;
  root.Name = "root";
  noExpiry.Users = {root};
  EXPECT_EQ(AccountTable(noExpiry, kSettings).Rows.at(0).at(4), "");
}

TEST(PageTablesTest, SidKindTexts) {
  EXPECT_EQ(SidTypeText(0), "");
  EXPECT_EQ(SidTypeText(1), "SidTypeUser");
  EXPECT_EQ(SidTypeText(5), "SidTypeWellKnownGroup");
  EXPECT_EQ(SidTypeText(6), "SidTypeDeletedAccount");
  EXPECT_EQ(SidTypeText(10), "SidTypeLabel");
  EXPECT_EQ(SidTypeText(11), "");
}

TEST(PageTablesTest, OpenPortsShowTheirProtocolsAndName) {
  const TPageTable table =
      PortTable({{80, true, false, "http"}, {53, true, true, "domain"}, {9, false, true, ""}});
  EXPECT_EQ(table.Columns, (std::vector<TPageColumn>{{"Port", 0, false},
                                                     {"Type", 0, false},
                                                     {"Status", 100, false},
                                                     {"Description", 300, false}}));
  EXPECT_THAT(table.Rows.at(0), ElementsAre("80", "TCP", "Opened", "http"));
  EXPECT_THAT(table.Rows.at(1), ElementsAre("53", "TCP UDP", "Opened", "domain"));
  EXPECT_THAT(table.Rows.at(2), ElementsAre("9", "UDP", "Opened", ""));
}

TEST(PageTablesTest, EventLogRowLeavesTheTypeCellForTheIcon) {
  EXPECT_EQ(EventLogColumns().at(4), (TPageColumn{"Event", 0, true}));
  os::TLogRecord record;
  record.EventType = os::TEventType::etError;
  record.DateTime = model::TDateTime::FromParts({2024, 2, 29, 13, 5, 9, 0});
  record.Source = "disk";
  record.Category = "0";
  record.EventID = 7;
  record.Username = "SYSTEM";
  record.Computer = "PC";
  EXPECT_THAT(EventLogRow(record, kSettings),
              ElementsAre("", "2024-02-29 13:05:09", "disk", "0", "7", "SYSTEM", "PC"));
  EXPECT_EQ(EventLogRow(record, kSettings).size(), EventLogColumns().size());
}

TEST(PageTablesTest, WmiResultTakesColumnsFromTheFirstObject) {
  EXPECT_TRUE(WmiTable({}).Columns.empty());
  const TPageTable table =
      WmiTable({{{"Name", "BIOS 1"}, {"Version", "1.0"}}, {{"Name", "BIOS 2"}, {"Version", ""}}});
  EXPECT_EQ(table.Columns, (std::vector<TPageColumn>{
                               {"#", 50, false}, {"Name", 150, false}, {"Version", 150, false}}));
  EXPECT_THAT(table.Rows.at(0), ElementsAre("0", "BIOS 1", "1.0"));
  EXPECT_THAT(table.Rows.at(1), ElementsAre("1", "BIOS 2", ""));
}

TEST(PageTablesTest, ExportKeepsEveryRowsColumnsWhateverTheValuesHold) {
  TPageTable table{
      {{"Name", 0, false}, {"Comment", 0, false}, {"Type", 0, false}},
      {{"C$", "Default share", "Disk"}, {"Data", "a;b \"quoted\"\nnext line", "Disk"}, {"Short"}}};
  const std::string text = ExportText(table);
  EXPECT_EQ(text, "Name;Comment;Type\r\n"
                  "C$;Default share;Disk\r\n"
                  "Data;\"a;b \"\"quoted\"\"\nnext line\";Disk\r\n"
                  "Short;;\r\n");
  const auto records = devices::SplitRecords(text, ';');
  ASSERT_EQ(records.size(), 4U);
  for (std::size_t line = 0; line < 3; ++line) // the reader drops a line's trailing empty cell
    EXPECT_EQ(records[line].size(), 3U) << line;
  EXPECT_EQ(records[2][1], "a;b \"quoted\"\nnext line");
  EXPECT_EQ(ExportText({}), "");
}

// Values come from the peer (share comments, process names, event texts): a spreadsheet must
// open the export without running any of them as a formula, and numbers stay numbers.
TEST(PageTablesTest, ExportGuardsFormulasLikeTheDeviceList) {
  const TPageTable table{
      {{"Name", 0, false}, {"Comment", 0, false}},
      {{"=HYPERLINK(\"http://x/\")", "+cmd|' /C calc'!A0"}, {"@SUM(A1)", "-1"}, {"\t=1", "a=b"}}};
  const std::string text = ExportText(table);
  EXPECT_EQ(text, "Name;Comment\r\n"
                  "\"'=HYPERLINK(\"\"http://x/\"\")\";'+cmd|' /C calc'!A0\r\n"
                  "'@SUM(A1);-1\r\n"
                  "'\t=1;a=b\r\n");
  const auto records = devices::SplitRecords(text, ';');
  ASSERT_EQ(records.size(), 4U);
  for (std::size_t row = 0; row < table.Rows.size(); ++row)
    for (std::size_t column = 0; column < 2; ++column)
      EXPECT_EQ(devices::UnguardFormula(records[row + 1][column]), table.Rows[row][column]);
}

} // namespace
} // namespace ostrel::explorer
