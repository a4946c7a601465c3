#include "gui/explorer/ListPages.h"

#include "core/explorer/PageReads.h"

#include <QCoreApplication>

namespace ostrel::gui {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("ostrel::gui::TListPage", text);
}

// A loader over one page read of the explorer's core.
template <typename TRead> TListPage::TReader MakeReader(TRead read) {
  return [read](const TExplorerTarget& target) {
    explorer::TPageRead page = read(target.PCHost);
    TListLoad load;
    load.Status = page.Status;
    if (page.Status == 0)
      load.Table = std::move(page.Table);
    return load;
  };
}

} // namespace

TListPage* MakeSharesPage(os::IShareReader* reader, QWidget* parent) {
  return new TListPage(QStringLiteral("ShareList"), QStringLiteral("tbShares"),
                       explorer::ShareTable({}).Columns,
                       MakeReader([reader](const std::string& host) {
                         return explorer::ReadSharesPage(reader, host);
                       }),
                       parent);
}

TListPage* MakeOpenFilesPage(os::IShareReader* reader, QWidget* parent) {
  auto* page = new TListPage(QStringLiteral("OFList"), QStringLiteral("tbOF"),
                             explorer::OpenFileTable({}).Columns,
                             MakeReader([reader](const std::string& host) {
                               return explorer::ReadOpenFilesPage(reader, host);
                             }),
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
  return new TListPage(QStringLiteral("SesList"), QStringLiteral("tbSes"),
                       explorer::SessionTable({}).Columns,
                       MakeReader([reader](const std::string& host) {
                         return explorer::ReadSessionsPage(reader, host);
                       }),
                       parent);
}

TListPage* MakeTerminalSessionsPage(os::ITerminalSessionReader* reader, QWidget* parent) {
  auto* page = new TListPage(QStringLiteral("TSList"), QStringLiteral("tbTS"),
                             explorer::TerminalSessionTable({}).Columns,
                             MakeReader([reader](const std::string& host) {
                               return explorer::ReadTerminalSessionsPage(reader, host);
                             }),
                             parent);
  page->SetLoadedOnError(true);
  return page;
}

TListPage* MakeServicesPage(os::IServiceReader* reader, QWidget* parent) {
  auto* page = new TListPage(QStringLiteral("SvcList"), QStringLiteral("tbSvc"),
                             explorer::ServiceTable({}).Columns,
                             MakeReader([reader](const std::string& host) {
                               return explorer::ReadServicesPage(reader, host);
                             }),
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
                             MakeReader([reader, format](const std::string& host) {
                               return explorer::ReadProcessesPage(reader, host, format);
                             }),
                             parent);
  page->SetLoadedOnError(true);
  return page;
}

TListPage* MakeSoftwarePage(os::ISoftwareReader* reader, const model::TFormatSettings& format,
                            QWidget* parent) {
  return new TListPage(QStringLiteral("SWList"), QStringLiteral("tbSW"),
                       explorer::SoftwareTable({}, format).Columns,
                       MakeReader([reader, format](const std::string& host) {
                         return explorer::ReadSoftwarePage(reader, host, format);
                       }),
                       parent);
}

TListPage* MakeAccountsPage(os::IAccountReader* reader, const model::TFormatSettings& format,
                            QWidget* parent) {
  auto* page = new TListPage(QStringLiteral("AccList"), QStringLiteral("tbAcc"),
                             explorer::AccountTable({}, format).Columns,
                             MakeReader([reader, format](const std::string& host) {
                               return explorer::ReadAccountsPage(reader, host, format);
                             }),
                             parent);
  page->SetLoadedOnError(true);
  return page;
}

} // namespace ostrel::gui
