#include "gui/lookups/LookupCommands.h"

#include "core/lookup/ExternalAddress.h"
#include "core/lookup/VirusTotal.h"
#include "core/model/TextHelpers.h"
#include "core/net/IPv4.h"
#include "core/text/ControlText.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/lookups/BackgroundWork.h"
#include "gui/lookups/VTWindow.h"

#include <QInputDialog>
#include <QLineEdit>

namespace ostrel::gui {

TLookupCommands::TLookupCommands(QWidget& owner, const model::TPrefs& prefs, os::IHttpClient* http,
                                 devices::TNameResolver resolve, QLineEdit& rangeStart,
                                 QLineEdit& rangeEnd)
    : QObject(&owner), FOwner(owner), FPrefs(prefs), FHttp(http), FResolve(std::move(resolve)),
      FRangeStart(rangeStart), FRangeEnd(rangeEnd) {}

void TLookupCommands::VirusTotal() {
  bool ok = false;
  const QString domain =
      QInputDialog::getText(&FOwner, tr("Enter a domain name"),
                            tr("Domain name (for example example.com or example.org):"),
                            QLineEdit::Normal, QString(), &ok);
  if (!ok || domain.trimmed().isEmpty())
    return;
  if (FPrefs.VTAPIKey.empty()) {
    InfoBox(QString::fromUtf8(lookup::EVirusTotalKeyMissing().what()));
    return;
  }
  if (FHttp == nullptr) {
    ErrorBox(tr("This build has no HTTPS client."));
    return;
  }
  TVTWindow::ShowVTReport(&FOwner, *FHttp, FPrefs.VTHost, FPrefs.VTAPIKey,
                          domain.trimmed().toStdString());
}

void TLookupCommands::ExternalIP() {
  if (FHttp == nullptr) {
    ErrorBox(tr("This build has no HTTPS client."));
    return;
  }
  lookup::TExternalAddressInfo info;
  try {
    RunWhileWaiting([&] { info = lookup::DetectExternalAddress(*FHttp, FPrefs.ExtIPURL); });
  } catch (const std::exception& error) {
    ErrorBox(QString::fromStdString(text::NeutraliseControlChars(error.what())));
    return;
  }
  const QString text = QString::fromStdString(lookup::ExternalAddressText(info));
  QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ShowMessageBox(&FOwner, tr("External information"), QString(), 0, -1, TMsgBoxIcon::None, &lines);
}

void TLookupCommands::GetIP() {
  bool ok = false;
  const QString host =
      QInputDialog::getText(&FOwner, tr("Enter a host name"),
                            tr("Host name (for example nas.local or printer.lan):"),
                            QLineEdit::Normal, QString(), &ok)
          .trimmed();
  if (!ok || host.isEmpty())
    return;
  std::vector<std::string> addresses;
  if (FResolve)
    RunWhileWaiting([&] { addresses = FResolve(host.toStdString()); });
  if (addresses.empty()) {
    WarningBox(tr("Unable to resolve IP address."));
    return;
  }
  QStringList texts;
  for (const auto& address : addresses)
    texts << QString::fromStdString(address);
  const QString chosen = QInputDialog::getText(&FOwner, host, tr("IP Address"), QLineEdit::Normal,
                                               texts.join(QLatin1Char(',')), &ok);
  if (!ok)
    return;
  try {
    const net::TIPv4 address = net::StrToIPv4(model::GetListItem(chosen.toStdString()));
    const auto prefix = address.Value & 0xFFFFFF00U;
    FRangeStart.setText(QString::fromStdString(net::IPv4ToStr(net::TIPv4{prefix | 1U})));
    FRangeEnd.setText(QString::fromStdString(net::IPv4ToStr(net::TIPv4{prefix | 254U})));
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

} // namespace ostrel::gui
