#include "gui/explorer/ListPages.h"

#include <QCoreApplication>

namespace ostrel::gui {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("ostrel::gui::TListPage", text);
}

// A loader over one reader call: the reader's records become the page's table.
template <typename TReaderType, typename TRecords, typename TCall, typename TTable>
TListPage::TReader MakeReader(TReaderType* reader, TCall call, TTable table) {
  return [reader, call, table](const TExplorerTarget& target) {
    TListLoad load;
    if (reader == nullptr) {
      load.Status = kNoReader;
      return load;
    }
    TRecords records;
    load.Status = call(*reader, target.PCHost, records);
    if (load.Status == 0)
      load.Table = table(records);
    return load;
  };
}

} // namespace

TListPage* MakeSharesPage(os::IShareReader* reader, QWidget* parent) {
  return new TListPage(
      QStringLiteral("ShareList"), QStringLiteral("tbShares"), explorer::ShareTable({}).Columns,
      MakeReader<os::IShareReader, os::TSharedResources>(
          reader,
          [](os::IShareReader& r, const std::string& host, os::TSharedResources& out) {
            return r.GetSharedResources(host, out);
          },
          [](const os::TSharedResources& records) { return explorer::ShareTable(records); }),
      parent);
}

TListPage* MakeOpenFilesPage(os::IShareReader* reader, QWidget* parent) {
  auto* page = new TListPage(
      QStringLiteral("OFList"), QStringLiteral("tbOF"), explorer::OpenFileTable({}).Columns,
      MakeReader<os::IShareReader, os::TOpenFiles>(
          reader,
          [](os::IShareReader& r, const std::string& host, os::TOpenFiles& out) {
            return r.GetOpenFiles(host, out);
          },
          [](const os::TOpenFiles& records) { return explorer::OpenFileTable(records); }),
      parent);
  if (reader != nullptr) {
    page->AddRowAction(
        QStringLiteral("pmCloseFile"), Tr("Close file"),
        [](const QStringList& row) {
          return Tr("Close the file %1 opened by %2?").arg(row.value(1), row.value(2));
        },
        [reader](const TExplorerTarget& target, const QStringList& row) -> std::uint32_t {
          bool ok = false;
          const std::uint32_t id = row.value(0).toUInt(&ok);
          if (!ok)
            return 87; // ERROR_INVALID_PARAMETER
          return reader->CloseFile(target.PCHost, id);
        });
  }
  return page;
}

TListPage* MakeSessionsPage(os::IShareReader* reader, QWidget* parent) {
  return new TListPage(
      QStringLiteral("SesList"), QStringLiteral("tbSes"), explorer::SessionTable({}).Columns,
      MakeReader<os::IShareReader, os::TSessions>(
          reader,
          [](os::IShareReader& r, const std::string& host, os::TSessions& out) {
            return r.GetSessions(host, out);
          },
          [](const os::TSessions& records) { return explorer::SessionTable(records); }),
      parent);
}

TListPage* MakeTerminalSessionsPage(os::ITerminalSessionReader* reader, QWidget* parent) {
  auto* page = new TListPage(
      QStringLiteral("TSList"), QStringLiteral("tbTS"), explorer::TerminalSessionTable({}).Columns,
      MakeReader<os::ITerminalSessionReader, os::TTerminalSessions>(
          reader,
          [](os::ITerminalSessionReader& r, const std::string& host, os::TTerminalSessions& out) {
            return r.GetTerminalSessions(host, out);
          },
          [](const os::TTerminalSessions& records) {
            return explorer::TerminalSessionTable(records);
          }),
      parent);
  page->SetLoadedOnError(true);
  return page;
}

TListPage* MakeServicesPage(os::IServiceReader* reader, QWidget* parent) {
  auto* page = new TListPage(
      QStringLiteral("SvcList"), QStringLiteral("tbSvc"), explorer::ServiceTable({}).Columns,
      MakeReader<os::IServiceReader, os::TServices>(
          reader,
          [](os::IServiceReader& r, const std::string& host, os::TServices& out) {
            return r.GetServices(host, out);
          },
          [](const os::TServices& records) { return explorer::ServiceTable(records); }),
      parent);
  if (reader != nullptr) {
    const auto control = [reader](os::TServiceControl what) {
      return [reader, what](const TExplorerTarget& target, const QStringList& row) {
        return reader->ControlService(target.PCHost, row.value(0).toStdString(), what);
      };
    };
    page->AddRowAction(
        QStringLiteral("pmStartService"), Tr("Start service"),
        [](const QStringList& row) { return Tr("Start the service %1?").arg(row.value(0)); },
        control(os::TServiceControl::Start));
    page->AddRowAction(
        QStringLiteral("pmStopService"), Tr("Stop service"),
        [](const QStringList& row) { return Tr("Stop the service %1?").arg(row.value(0)); },
        control(os::TServiceControl::Stop));
  }
  return page;
}

TListPage* MakeProcessesPage(os::IProcessReader* reader, const model::TFormatSettings& format,
                             QWidget* parent) {
  auto* page = new TListPage(QStringLiteral("ProcList"), QStringLiteral("tbProc"),
                             explorer::ProcessTable({}, format).Columns,
                             MakeReader<os::IProcessReader, os::TProcList>(
                                 reader,
                                 [](os::IProcessReader& r, const std::string& host,
                                    os::TProcList& out) { return r.GetProcesses(host, out); },
                                 [format](const os::TProcList& records) {
                                   return explorer::ProcessTable(records, format);
                                 }),
                             parent);
  page->SetLoadedOnError(true);
  return page;
}

TListPage* MakeSoftwarePage(os::ISoftwareReader* reader, const model::TFormatSettings& format,
                            QWidget* parent) {
  return new TListPage(QStringLiteral("SWList"), QStringLiteral("tbSW"),
                       explorer::SoftwareTable({}, format).Columns,
                       MakeReader<os::ISoftwareReader, os::TSoftware>(
                           reader,
                           [](os::ISoftwareReader& r, const std::string& host, os::TSoftware& out) {
                             return r.GetSoftware(host, out);
                           },
                           [format](const os::TSoftware& records) {
                             return explorer::SoftwareTable(records, format);
                           }),
                       parent);
}

std::uint32_t ReadAccounts(os::IAccountReader& reader, const std::string& host,
                           explorer::TAccountsData& data) {
  data = {};
  const std::uint32_t status = reader.GetUsers(host, data.Users);
  if (status != 0 || data.Users.empty())
    return status;
  // Group lists and memberships that cannot be read stay empty, as the page shows them.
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

TListPage* MakeAccountsPage(os::IAccountReader* reader, const model::TFormatSettings& format,
                            QWidget* parent) {
  auto* page = new TListPage(
      QStringLiteral("AccList"), QStringLiteral("tbAcc"),
      explorer::AccountTable({}, format).Columns,
      [reader, format](const TExplorerTarget& target) {
        TListLoad load;
        if (reader == nullptr) {
          load.Status = kNoReader;
          return load;
        }
        explorer::TAccountsData data;
        load.Status = ReadAccounts(*reader, target.PCHost, data);
        if (load.Status == 0)
          load.Table = explorer::AccountTable(data, format);
        return load;
      },
      parent);
  page->SetLoadedOnError(true);
  return page;
}

} // namespace ostrel::gui
