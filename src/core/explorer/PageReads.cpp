#include "core/explorer/PageReads.h"

#include "core/explorer/HostRouter.h"

#include <vector>

namespace ostrel::explorer {

namespace {

// One reader call into its records, and the records into the page's table. TABLE makes the
// table of a list, so an empty list gives the columns of a page that could not be read.
template <typename TRecords, typename TReaderType, typename TCall, typename TTable>
TPageRead ReadPage(TReaderType* reader, TCall call, TTable table) {
  TPageRead read;
  TRecords records;
  if (reader == nullptr)
    read.Status = kStatusNotSupported;
  else
    read.Status = call(*reader, records);
  read.Table = table(read.Status == 0 ? records : TRecords{});
  return read;
}

} // namespace

TPageRead ReadSharesPage(os::IShareReader* reader, const std::string& host) {
  return ReadPage<os::TSharedResources>(
      reader, [&](auto& r, auto& out) { return r.GetSharedResources(host, out); },
      [](const auto& records) { return ShareTable(records); });
}

TPageRead ReadOpenFilesPage(os::IShareReader* reader, const std::string& host) {
  return ReadPage<os::TOpenFiles>(
      reader, [&](auto& r, auto& out) { return r.GetOpenFiles(host, out); },
      [](const auto& records) { return OpenFileTable(records); });
}

TPageRead ReadSessionsPage(os::IShareReader* reader, const std::string& host) {
  return ReadPage<os::TSessions>(
      reader, [&](auto& r, auto& out) { return r.GetSessions(host, out); },
      [](const auto& records) { return SessionTable(records); });
}

TPageRead ReadServicesPage(os::IServiceReader* reader, const std::string& host) {
  return ReadPage<os::TServices>(
      reader, [&](auto& r, auto& out) { return r.GetServices(host, out); },
      [](const auto& records) { return ServiceTable(records); });
}

TPageRead ReadProcessesPage(os::IProcessReader* reader, const std::string& host,
                            const model::TFormatSettings& format) {
  return ReadPage<os::TProcList>(
      reader, [&](auto& r, auto& out) { return r.GetProcesses(host, out); },
      [&](const auto& records) { return ProcessTable(records, format); });
}

TPageRead ReadSoftwarePage(os::ISoftwareReader* reader, const std::string& host,
                           const model::TFormatSettings& format) {
  return ReadPage<os::TSoftware>(
      reader, [&](auto& r, auto& out) { return r.GetSoftware(host, out); },
      [&](const auto& records) { return SoftwareTable(records, format); });
}

TPageRead ReadTerminalSessionsPage(os::ITerminalSessionReader* reader, const std::string& host) {
  return ReadPage<os::TTerminalSessions>(
      reader, [&](auto& r, auto& out) { return r.GetTerminalSessions(host, out); },
      [](const auto& records) { return TerminalSessionTable(records); });
}

TPageRead ReadAccountsPage(os::IAccountReader* reader, const std::string& host,
                           const model::TFormatSettings& format) {
  return ReadPage<TAccountsData>(
      reader, [&](auto& r, auto& out) { return ReadAccounts(r, host, out); },
      [&](const auto& data) { return AccountTable(data, format); });
}

std::uint32_t ReadAccounts(os::IAccountReader& reader, const std::string& host,
                           TAccountsData& data) {
  data = {};
  const std::uint32_t status = reader.GetUsers(host, data.Users);
  if (status != 0 || data.Users.empty())
    return status;
  static_cast<void>(reader.GetLocalGroups(host, data.LocalGroups));
  static_cast<void>(reader.GetGlobalGroups(host, data.GlobalGroups));
  std::vector<std::string> names;
  for (const auto& user : data.Users) {
    if (reader.GetUserLocalGroups(host, user.Name, names) == 0)
      data.UserLocalGroups[user.Name] = names;
    if (reader.GetUserGlobalGroups(host, user.Name, names) == 0)
      data.UserGlobalGroups[user.Name] = names;
  }
  for (const auto& group : data.LocalGroups)
    if (reader.GetLocalGroupUsers(host, group.Name, names) == 0)
      data.LocalGroupUsers[group.Name] = names;
  for (const auto& group : data.GlobalGroups)
    if (reader.GetGlobalGroupUsers(host, group.Name, names) == 0)
      data.GlobalGroupUsers[group.Name] = names;
  return status;
}

} // namespace ostrel::explorer
