#include "gui/explorer/pages/PortScanPage.h"

#include "core/Error.h"
#include "core/net/IPv4.h"
#include "gui/explorer/pages/PageLists.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QHostInfo>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ostrel::gui {
std::optional<net::TIPv4> ResolveHostIPv4(const std::string& host) {
  if (net::IsIPv4(host))
    return net::StrToIPv4(host);
  const QHostInfo info = QHostInfo::fromName(QString::fromStdString(host));
  for (const QHostAddress& address : info.addresses())
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
      return net::TIPv4{address.toIPv4Address()};
  return std::nullopt;
}

TPortScanPage::TPortScanPage(os::ITcpConnector& connector, explorer::TPortScanOptions options,
                             THostResolver resolve, QWidget* parent)
    : TToolPage(parent), FConnector(connector), FOptions(std::move(options)),
      FResolve(std::move(resolve)) {
  setObjectName(QStringLiteral("09-PortScan"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPanel = new QWidget(this);
  FPanel->setObjectName(QStringLiteral("PSPanel"));
  auto* panel = new QHBoxLayout(FPanel);
  auto* scan = new QPushButton(tr("Scan"), FPanel);
  scan->setObjectName(QStringLiteral("bPortScan"));
  FFrom = new QSpinBox(FPanel);
  FFrom->setObjectName(QStringLiteral("ePort1"));
  FFrom->setRange(1, 65535);
  FFrom->setValue(1);
  FTo = new QSpinBox(FPanel);
  FTo->setObjectName(QStringLiteral("ePort2"));
  FTo->setRange(0, 65535);
  FTo->setValue(1024);
  auto* check = new QPushButton(tr("Check single port..."), FPanel);
  check->setObjectName(QStringLiteral("bPortCheck"));
  auto* tcp = new QCheckBox(tr("TCP"), FPanel); // the only kind probed: kept checked and hidden
  tcp->setObjectName(QStringLiteral("cbxTCP"));
  tcp->setChecked(true);
  tcp->setEnabled(false);
  tcp->setVisible(false);
  panel->addWidget(scan);
  panel->addWidget(new QLabel(tr("From:"), FPanel));
  panel->addWidget(FFrom);
  panel->addWidget(new QLabel(tr("To:"), FPanel));
  panel->addWidget(FTo);
  panel->addWidget(check);
  panel->addWidget(tcp);
  panel->addStretch(1);
  layout->addWidget(FPanel);

  FList = MakeReportList(this, QStringLiteral("PSList"));
  SetListColumns(*FList, explorer::PortTable({}).Columns);
  layout->addWidget(FList, 1);

  auto* bottom = new QHBoxLayout;
  FProgress = new QProgressBar(this);
  FProgress->setVisible(false);
  FCancel = new QPushButton(tr("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("bCancel"));
  FCancel->setVisible(false);
  bottom->addWidget(FProgress, 1);
  bottom->addWidget(FCancel);
  layout->addLayout(bottom);

  connect(scan, &QPushButton::clicked, this, [this] { PortScan(FFrom->value(), FTo->value()); });
  connect(check, &QPushButton::clicked, this, [this] { CheckSinglePort(); });
  connect(FCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

void TPortScanPage::Bind(const TExplorerTarget& target) {
  FTask.Cancel();
  SetTarget(target);
  FOpen.clear();
  FList->clear();
  SetStatus(tr("0 items(s)"));
}

void TPortScanPage::CheckSinglePort() {
  bool ok = false;
  const QString text =
      QInputDialog::getText(this, tr("Port"), tr("Port"), QLineEdit::Normal, QString(), &ok);
  if (!ok)
    return;
  bool number = false;
  int port = text.trimmed().toInt(&number);
  if (!number)
    port = 0;
  PortScan(port, port);
}

void TPortScanPage::PortScan(int first, int last) {
  if (FTask.Running() || Target().Host.empty())
    return;
  SetStatus(tr("Performing port scan...please wait"));
  FPanel->setEnabled(false);
  FOpen.clear();
  FList->clear();
  const int count = std::max(0, last - first + 1);
  FProgress->setRange(0, std::max(count, 1));
  FProgress->setValue(0);
  FProgress->setVisible(true);
  FCancel->setVisible(true);
  SetBusy(true);
  const std::string host = Target().Host;
  const int generation = Generation();
  auto error = std::make_shared<std::string>();
  FTask.Start(
      [this, host, first, last, generation, error](TBackgroundTask& task) {
        const std::optional<net::TIPv4> address = FResolve(host);
        if (!address) {
          *error = "Cannot find the address of " + host;
          return;
        }
        (void)explorer::PortScan(
            FConnector, *address, first, last, FOptions,
            [this, &task, generation](std::int64_t done, std::int64_t /*total*/,
                                      const std::vector<explorer::TOpenPort>& found) {
              task.Post([this, found, done, generation] {
                if (generation != Generation())
                  return;
                AddOpen(found);
                FProgress->setValue(static_cast<int>(done));
              });
            },
            &task.CancelCounter());
      },
      [this, error, generation] {
        FProgress->setVisible(false);
        FCancel->setVisible(false);
        FPanel->setEnabled(true);
        SetBusy(false);
        if (generation != Generation())
          return;
        if (!error->empty())
          SetStatus(QString::fromStdString(*error));
        else
          SetStatus(tr("%1 item(s)").arg(FOpen.size()));
      });
}

void TPortScanPage::AddOpen(const std::vector<explorer::TOpenPort>& ports) {
  if (ports.empty())
    return;
  AddListRows(*FList, explorer::PortTable(ports));
  FOpen.insert(FOpen.end(), ports.begin(), ports.end());
}

void TPortScanPage::Cancel() {
  FTask.Cancel();
}

bool TPortScanPage::Export(const QString& fileName, QString& error) const {
  return WriteExportFile(fileName, explorer::ExportText(explorer::PortTable(FOpen)), error);
}

} // namespace ostrel::gui
