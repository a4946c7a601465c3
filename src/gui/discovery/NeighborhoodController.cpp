#include "gui/discovery/NeighborhoodController.h"

#include "core/discovery/NeighborhoodScan.h"
#include "gui/dialogs/MessageBoxes.h"

#include <QInputDialog>
#include <QMetaObject>
#include <QNetworkInterface>
#include <QWidget>

namespace ostrel::gui {

TNeighborhoodController::TNeighborhoodController(TWindow window,
                                                 discovery::TNeighborhoodBrowser& browser,
                                                 os::IResolver& resolver, QObject* parent)
    : QObject(parent), FWindow(std::move(window)), FBrowser(browser), FResolver(resolver),
      FNN([this] { return FBrowser.Browse(FOptions); }) {
  FChoose = [this](const QStringList& names, const QString& last) -> std::optional<QString> {
    bool ok = false;
    const QString name = QInputDialog::getItem(
        FWindow.Window, tr("Network Neighborhood Scan"),
        tr("Ask for the devices of the network on the interface:"), names,
        static_cast<int>(std::max<qsizetype>(0, names.indexOf(last))), false, &ok);
    return ok && !name.isEmpty() ? std::optional<QString>(name) : std::nullopt;
  };
}

QStringList TNeighborhoodController::LocalInterfaces() {
  QStringList names;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    const auto flags = nic.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries())
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
        names << nic.name();
        break;
      }
  }
  return names;
}

void TNeighborhoodController::Run() {
  if (FWindow.Engine == nullptr || FWindow.Engine->Scanning())
    return;
  const QStringList names = FInterfaces ? *FInterfaces : LocalInterfaces();
  if (names.isEmpty()) {
    ErrorBox(tr("There is no network interface with an IPv4 address to ask on."));
    return;
  }
  // Discovery is multicast and broadcast: it goes only where the user says.
  const std::optional<QString> chosen = FChoose(names, FInterface);
  if (!chosen)
    return;
  FInterface = *chosen;

  QWidget* window = FWindow.Window;
  auto listChanged = FWindow.ListChanged;
  auto gather = [&](const std::atomic<std::int64_t>& cancel,
                    const std::function<void(std::int64_t, std::int64_t)>& progress) {
    FOptions = {};
    FOptions.Interface = FInterface.toStdString();
    FOptions.Cancel = &cancel;
    FOptions.Progress = [&progress](int done, int total, const std::string&) {
      progress(done, total);
    };
    FNN.Refresh();
    return discovery::PutNeighborhoodDevices(
        FNN.Data(), *FWindow.Devices, FResolver, [window, listChanged](std::int64_t) {
          QMetaObject::invokeMethod(window, listChanged, Qt::QueuedConnection);
        });
  };
  try {
    FWindow.Engine->RunSourceCommand(discovery::kNeighborhoodScanStatus,
                                     discovery::NeighborhoodScanFinishedText, gather,
                                     *FWindow.Prefs);
  } catch (const discovery::ECannotFindNetwork& error) {
    // Nothing was put into the list: it stays as it was.
    ErrorBox(QStringLiteral("%1: %2").arg(QString::fromStdString(error.what()),
                                          QString::fromStdString(error.Reason())));
    return;
  }
  if (FNN.Count() > 0 && listChanged)
    listChanged();
}

} // namespace ostrel::gui
