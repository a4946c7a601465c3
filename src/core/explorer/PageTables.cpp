#include "core/explorer/PageTables.h"

#include "core/devices/CsvFields.h"
#include "core/explorer/SystemNames.h"
#include "core/model/TextHelpers.h"

#include <fmt/format.h>

#include <algorithm>

namespace ostrel::explorer {

namespace {

using TRow = std::vector<std::string>;

TPageColumn Column(std::string caption, int width = 0, bool rightAligned = false) {
  return TPageColumn{std::move(caption), width, rightAligned};
}

std::string Decimal(std::uint64_t value) {
  return std::to_string(value);
}

// One item of comma text: quoted, with inner quotes doubled, when it holds a blank (any
// character up to U+0020), a comma or a double quote, so SplitCommaText reads it back whole.
std::string CommaItem(const std::string& item) {
  const bool needsQuotes = std::ranges::any_of(
      item, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == ',' || c == '"'; });
  if (!needsQuotes)
    return item;
  std::string quoted = "\"";
  for (char c : item) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  quoted += '"';
  return quoted;
}

std::string CommaText(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (index > 0)
      text += ',';
    text += CommaItem(items[index]);
  }
  return text;
}

const std::vector<std::string>& Lookup(const std::map<std::string, std::vector<std::string>>& map,
                                       const std::string& key) {
  static const std::vector<std::string> kNone;
  const auto found = map.find(key);
  return found == map.end() ? kNone : found->second;
}

// A user's memberships: local groups, then "," and global groups when both are there.
std::string MembershipText(const std::vector<std::string>& local,
                           const std::vector<std::string>& global) {
  std::string text = CommaText(local);
  if (!global.empty()) {
    if (!text.empty())
      text += ',';
    text += CommaText(global);
  }
  return text;
}

TRow GroupRow(const os::TGroupInfo& group, const std::vector<std::string>& members) {
  return {SidTypeText(group.SidType),
          group.Name,
          {},
          {},
          {},
          group.Domain,
          {},
          group.Comment,
          group.Sid,
          CommaText(members)};
}

} // namespace

TPageTable ShareTable(const os::TSharedResources& shares) {
  TPageTable table{{Column("Name", 200), Column("Comment", 300), Column("Type", 100)}, {}};
  for (const os::TSharedResource& share : shares)
    table.Rows.push_back({share.Name, share.Comment, ShareTypeText(share.Typ)});
  return table;
}

TPageTable OpenFileTable(const os::TOpenFiles& files) {
  TPageTable table{{Column("ID", 75), Column("Filename", 350), Column("Username", 100),
                    Column("Locks", 0, true), Column("Permissions", 70)},
                   {}};
  for (const os::TOpenFile& file : files)
    table.Rows.push_back({Decimal(file.ID), file.Name, file.UserName, Decimal(file.Locks),
                          FilePermissionsText(file.Mode)});
  return table;
}

TPageTable SessionTable(const os::TSessions& sessions) {
  TPageTable table{{Column("Client", 100), Column("Username", 100), Column("Time", 100),
                    Column("Idle Time", 100), Column("Open Files", 70, true), Column("Guest"),
                    Column("Transport", 100), Column("Type", 100)},
                   {}};
  for (const os::TSessionRecord& session : sessions)
    table.Rows.push_back({session.Name, session.UserName,
                          model::FormatUptime(true, session.ConnectedTime),
                          model::FormatUptime(true, session.IdleTime), Decimal(session.OpenFiles),
                          session.Guest ? "Yes" : "No", session.Transport, session.Typ});
  return table;
}

TPageTable TerminalSessionTable(const os::TTerminalSessions& sessions) {
  TPageTable table{{Column("ID"), Column("Window Station", 100), Column("Username", 100),
                    Column("Client Name", 100), Column("Status", 100), Column("Client OS", 175),
                    Column("Client Display", 150), Column("Client Address", 100)},
                   {}};
  for (const os::TTerminalSessionRecord& session : sessions) {
    std::string display;
    if (session.ClientDisplayDepth > 0)
      display = fmt::format("{} x {} @ {}-bit", session.ClientDisplayWidth,
                            session.ClientDisplayHeight, session.ClientDisplayDepth);
    table.Rows.push_back({Decimal(session.ID), session.WinSta, session.Username, session.ClientName,
                          TerminalStateText(session.State),
                          GetOSNameFromBuild(session.ClientBuildNumber), std::move(display),
                          session.ClientAddress});
  }
  return table;
}

TPageTable ServiceTable(const os::TServices& services) {
  TPageTable table{{Column("Name", 100), Column("Status", 100), Column("Startup", 100),
                    Column("Display Name", 200), Column("Type", 100), Column("Command Line", 300)},
                   {}};
  for (const os::TServiceRecord& service : services)
    table.Rows.push_back({service.Name, ServiceStateText(service.Status), service.Startup,
                          service.DisplayName, ServiceTypeText(service.Typ), service.CmdLine});
  return table;
}

TPageTable ProcessTable(const os::TProcList& processes, const model::TFormatSettings& settings) {
  TPageTable table{{Column("PID", 75), Column("Session ID", 65, true), Column("Name", 200),
                    Column("Working Set", 100, true), Column("Threads", 55, true),
                    Column("Username", 150)},
                   {}};
  for (const os::TProcRecord& process : processes) {
    std::string workingSet;
    if (process.WorkingSet != 0)
      workingSet = model::FormatByteSize(static_cast<double>(process.WorkingSet), settings);
    table.Rows.push_back({Decimal(process.PID), Decimal(process.SID), process.Name,
                          std::move(workingSet), Decimal(process.Threads), process.Username});
  }
  return table;
}

TPageTable SoftwareTable(const os::TSoftware& software, const model::TFormatSettings& settings) {
  TPageTable table{{Column("Name", 200), Column("Version", 150), Column("Company", 200),
                    Column("Installation Date", 100)},
                   {}};
  for (const os::TSoftwareRecord& item : software)
    table.Rows.push_back({item.Name, item.Version, item.Company,
                          model::DateToStrDef("", item.InstallDate, settings)});
  return table;
}

TPageTable AccountTable(const TAccountsData& accounts, const model::TFormatSettings& settings) {
  TPageTable table{{Column("SID Type", 100), Column("Name", 150), Column("Last Logon", 120),
                    Column("Logon Count", 75, true), Column("Expiration", 100),
                    Column("Domain", 100), Column("Full Name", 150), Column("Comment", 200),
                    Column("SID", 150), Column("Membership", 300)},
                   {}};
  for (const os::TUserInfo& user : accounts.Users) {
    // -1 never expires; 0 is a machine that keeps no expiry (this Linux machine's accounts).
    const std::string expiration =
        user.Expiration.Value == -1.0 ? std::string("Never")
                                      : model::DateTimeToStrDef("", user.Expiration, 0.0, settings);
    table.Rows.push_back({SidTypeText(user.SidType), user.Name,
                          model::DateTimeToStrDef("", user.LastLogon, 0.0, settings),
                          Decimal(user.LogonCount), expiration, user.Domain, user.FullName,
                          user.Comment, user.Sid,
                          MembershipText(Lookup(accounts.UserLocalGroups, user.Name),
                                         Lookup(accounts.UserGlobalGroups, user.Name))});
  }
  for (const os::TGroupInfo& group : accounts.LocalGroups)
    table.Rows.push_back(GroupRow(group, Lookup(accounts.LocalGroupUsers, group.Name)));
  for (const os::TGroupInfo& group : accounts.GlobalGroups)
    table.Rows.push_back(GroupRow(group, Lookup(accounts.GlobalGroupUsers, group.Name)));
  return table;
}

TPageTable PortTable(const std::vector<TOpenPort>& ports) {
  TPageTable table{
      {Column("Port"), Column("Type"), Column("Status", 100), Column("Description", 300)}, {}};
  for (const TOpenPort& port : ports) {
    std::string type;
    if (port.Tcp)
      type = "TCP";
    if (port.Udp)
      type += type.empty() ? "UDP" : " UDP";
    table.Rows.push_back({Decimal(port.Port), std::move(type), "Opened", port.Description});
  }
  return table;
}

std::vector<TPageColumn> EventLogColumns() {
  return {Column("Type", 30),      Column("Timestamp", 120), Column("Source", 200),
          Column("Category", 100), Column("Event", 0, true), Column("User", 100),
          Column("Computer", 100)};
}

std::vector<std::string> EventLogRow(const os::TLogRecord& record,
                                     const model::TFormatSettings& settings) {
  return {{},
          model::DateTimeToStr(record.DateTime, settings),
          record.Source,
          record.Category,
          Decimal(record.EventID),
          record.Username,
          record.Computer};
}

TPageTable WmiTable(const os::TInstances& instances) {
  TPageTable table;
  if (instances.empty())
    return table;
  table.Columns.push_back(Column("#", 50));
  for (const os::TInstanceProperty& property : instances.front())
    table.Columns.push_back(Column(property.Name, 150));
  for (std::size_t index = 0; index < instances.size(); ++index) {
    TRow row{Decimal(index)};
    for (const os::TInstanceProperty& property : instances[index])
      row.push_back(property.Value);
    table.Rows.push_back(std::move(row));
  }
  return table;
}

std::string ExportText(const TPageTable& table) {
  const auto writeLine = [&table](std::string& text, const auto& cellOf) {
    for (std::size_t column = 0; column < table.Columns.size(); ++column) {
      if (column > 0)
        text += ';';
      text += devices::SpreadsheetCell(cellOf(column), ';');
    }
    text += "\r\n";
  };
  std::string text;
  if (table.Columns.empty())
    return text;
  writeLine(text, [&table](std::size_t column) -> std::string_view {
    return table.Columns[column].Caption;
  });
  for (const TRow& row : table.Rows)
    writeLine(text, [&row](std::size_t column) -> std::string_view {
      return column < row.size() ? std::string_view(row[column]) : std::string_view();
    });
  return text;
}

} // namespace ostrel::explorer
