#pragma once

#include "core/model/FormatSettings.h"
#include "core/os/AccountReader.h"
#include "core/os/EventLogReader.h"
#include "core/os/ShareReader.h"
#include "core/os/SystemReaders.h"
#include "core/os/Wmi.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ostrel::explorer {

// A column of an explorer page as the page shows it.
struct TPageColumn {
  std::string Caption;
  int Width = 0; // pixels; 0 leaves the list's default
  bool RightAligned = false;
  friend bool operator==(const TPageColumn&, const TPageColumn&) = default;
};

// What an explorer page shows: the columns and, per row, one text per column (the first is the
// row's caption). The GUI, the export and the command line all show these same texts.
struct TPageTable {
  std::vector<TPageColumn> Columns;
  std::vector<std::vector<std::string>> Rows;
};

// The accounts of a machine with their memberships, as the accounts page shows them.
struct TAccountsData {
  std::vector<os::TUserInfo> Users;
  std::vector<os::TGroupInfo> LocalGroups;
  std::vector<os::TGroupInfo> GlobalGroups;
  std::map<std::string, std::vector<std::string>> UserLocalGroups;  // user -> groups
  std::map<std::string, std::vector<std::string>> UserGlobalGroups; // user -> groups
  std::map<std::string, std::vector<std::string>> LocalGroupUsers;  // group -> members
  std::map<std::string, std::vector<std::string>> GlobalGroupUsers; // group -> members
};

// One open port the port scanner found.
struct TOpenPort {
  std::uint16_t Port = 0;
  bool Tcp = true;
  bool Udp = false;
  std::string Description; // service name from the port table; empty when unknown
};

[[nodiscard]] TPageTable ShareTable(const os::TSharedResources& shares);
[[nodiscard]] TPageTable OpenFileTable(const os::TOpenFiles& files);
[[nodiscard]] TPageTable SessionTable(const os::TSessions& sessions);
[[nodiscard]] TPageTable TerminalSessionTable(const os::TTerminalSessions& sessions);
[[nodiscard]] TPageTable ServiceTable(const os::TServices& services);
[[nodiscard]] TPageTable ProcessTable(const os::TProcList& processes,
                                      const model::TFormatSettings& settings);
[[nodiscard]] TPageTable SoftwareTable(const os::TSoftware& software,
                                       const model::TFormatSettings& settings);
[[nodiscard]] TPageTable AccountTable(const TAccountsData& accounts,
                                      const model::TFormatSettings& settings);
[[nodiscard]] TPageTable PortTable(const std::vector<TOpenPort>& ports);
// The event-log list: columns, and the texts of one record (the type column's text is empty;
// the GUI shows the type's icon there).
[[nodiscard]] std::vector<TPageColumn> EventLogColumns();
[[nodiscard]] std::vector<std::string> EventLogRow(const os::TLogRecord& record,
                                                   const model::TFormatSettings& settings);
// The WMI console's result: "#" and the first object's property names; rows captioned with the
// object's index.
[[nodiscard]] TPageTable WmiTable(const os::TInstances& instances);

// The export file of a page: the column captions, then one line per row, joined by ";" and
// ended by CR LF. Every cell is written as in device-list files (SpreadsheetCell): a value
// holding ";", a double quote or a line break is quoted, so every row keeps its columns, and a
// value a spreadsheet would run as a formula is guarded. A row shorter than the columns gets
// empty cells.
[[nodiscard]] std::string ExportText(const TPageTable& table);

} // namespace ostrel::explorer
