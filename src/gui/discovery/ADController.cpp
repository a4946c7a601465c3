#include "gui/discovery/ADController.h"

#include "core/discovery/directory/DirectoryScan.h"
#include "core/remote/SystemText.h"
#include "gui/dialogs/MessageBoxes.h"

#include <QMetaObject>
#include <QWidget>

namespace ostrel::gui {

namespace {

std::string ShortOS(const std::string& os) {
  return remote::ShortenOSName(os);
}

} // namespace

TADController::TADController(TWindow window, os::IDirectory& directory, os::IResolver& resolver,
                             TADDialog::TDomainLister listDomains, QObject* parent)
    : QObject(parent), FWindow(std::move(window)), FResolver(resolver), FAD(directory),
      FListDomains(listDomains) {
  FAsk = [listDomains](QWidget* owner, TADDialog::TValues& values) {
    return TADDialog::Execute(owner, values, listDomains);
  };
}

void TADController::Run() {
  if (FWindow.Engine == nullptr || FWindow.Engine->Scanning())
    return;
  model::TPrefs& prefs = *FWindow.Prefs;
  TADDialog::TValues values{QString::fromStdString(prefs.ADDomain),
                            QString::fromStdString(prefs.ADUser),
                            QString::fromStdString(prefs.ADPwd), FCaFile};
  if (!FAsk(FWindow.Window, values))
    return;
  prefs.ADDomain = values.Domain.toStdString();
  prefs.ADUser = values.User.toStdString();
  prefs.ADPwd = values.Password.toStdString();
  FCaFile = values.CaFile;
  FAD.ADDatabase = prefs.ADDomain;
  // Without a domain, neither typed nor in the user name, the machine's own, as the command
  // line does; the settings keep the empty field, so the next run asks the machine again.
  if (FAD.ADDatabase.empty() && prefs.ADUser.find('\\') == std::string::npos && FListDomains) {
    const QStringList own = FListDomains();
    if (!own.isEmpty())
      FAD.ADDatabase = own.front().toStdString();
  }
  FAD.User = prefs.ADUser;
  FAD.Password = prefs.ADPwd;
  FAD.CaFile = FCaFile.toStdString();

  QWidget* window = FWindow.Window;
  auto listChanged = FWindow.ListChanged;
  std::size_t computers = 0;
  auto gather = [&](const std::atomic<std::int64_t>& cancel,
                    const std::function<void(std::int64_t, std::int64_t)>&) {
    auto addresses = discovery::PutDirectoryDevices(
        FAD, *FWindow.Devices, FResolver, ShortOS, &cancel, [window, listChanged](std::int64_t) {
          QMetaObject::invokeMethod(window, listChanged, Qt::QueuedConnection);
        });
    computers = FAD.Computers().size();
    return addresses;
  };
  try {
    FWindow.Engine->RunSourceCommand(discovery::kADScanStatus, discovery::ADScanFinishedText,
                                     gather, prefs);
  } catch (const EOstrelError& error) {
    // Nothing was put into the list: it stays as it was.
    ErrorBox(QString::fromStdString(error.what()));
    return;
  }
  if (computers > 0 && listChanged)
    listChanged();
}

} // namespace ostrel::gui
