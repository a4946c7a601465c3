#include "gui/network/InterfaceDialog.h"

#include "core/probes/Mac.h"
#include "gui/widgets/PlainText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::gui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The addresses (or masks) of "address=mask" lines joined by ",".
QString JoinedParts(const std::vector<std::string>& lines, bool masks) {
  QStringList parts;
  for (const std::string& line : lines)
    parts << Text(masks ? discovery::LineMask(line) : discovery::LineAddress(line));
  return parts.join(QLatin1Char(','));
}

QString CommaText(const std::vector<std::string>& lines) {
  QStringList parts;
  for (const std::string& line : lines)
    parts << Text(line);
  return parts.join(QLatin1Char(','));
}

} // namespace

std::vector<std::pair<QString, QString>>
TInterfaceDialog::PropertyRows(const discovery::TAdapter& adapter) {
  const QString dhcp = !adapter.DHCPEnabled   ? QStringLiteral("Unknown")
                       : *adapter.DHCPEnabled ? QStringLiteral("True")
                                              : QStringLiteral("False");
  return {
      {tr("Description"), Text(adapter.Description)},
      {tr("Alias"), Text(adapter.Alias)},
      {tr("MAC Address"), Text(adapter.MACAddress)},
      {tr("MTU"), QString::number(adapter.MTU)},
      {tr("Link speed"), tr("%1 Mbps").arg(adapter.MaxSpeed / 1000000)},
      {tr("Type"), Text(probes::AdapterTypeToStr(adapter.TypeNumber))},
      {tr("DNS connection suffix"), Text(adapter.DNSSuffix)},
      {tr("DHCP Enabled"), dhcp},
      {tr("IPv4"), JoinedParts(adapter.IPv4Address, false)},
      {tr("IPv4 Mask"), JoinedParts(adapter.IPv4Address, true)},
      {tr("IPv4 DHCP Servers"), JoinedParts(adapter.DHCPServersV4, false)},
      {tr("IPv4 Default Gateway"), JoinedParts(adapter.GatewaysV4, false)},
      {tr("IPv4 DNS Servers"), CommaText(adapter.DNSServersV4)},
      {tr("IPv4 WINS Servers"), JoinedParts(adapter.PrimaryWINSV4, false)},
      {tr("IPv6"), CommaText(adapter.IPv6Address)},
      {tr("IPv6 DHCP Servers"), CommaText(adapter.DHCPServersV6)},
      {tr("IPv6 Default Gateway"), CommaText(adapter.GatewaysV6)},
      {tr("IPv6 DNS Servers"), CommaText(adapter.DNSServersV6)},
      {tr("IPv6 WINS Servers"), CommaText(adapter.PrimaryWINSV6)},
  };
}

TInterfaceDialog::TInterfaceDialog(const discovery::TAdapter& adapter, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Tdlg_ost_Intf"));
  setWindowTitle(Text(adapter.Name));
  resize(520, 480);
  auto* layout = new QVBoxLayout(this);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("lvProps"));
  FList->setColumnCount(2);
  FList->setHeaderLabels({tr("Property"), tr("Value")});
  FList->setRootIsDecorated(false);
  FList->setAlternatingRowColors(true);
  for (const auto& [property, value] : PropertyRows(adapter)) {
    auto* item = new QTreeWidgetItem(FList, {property, value});
    item->setToolTip(1, PlainToolTip(value)); // names and aliases are anyone's text
  }
  FList->header()->resizeSection(0, 170);
  layout->addWidget(FList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void ShowInterfaceProperties(const discovery::TAdapter& adapter, QWidget* parent) {
  TInterfaceDialog dialog(adapter, parent);
  dialog.exec();
}

} // namespace ostrel::gui
