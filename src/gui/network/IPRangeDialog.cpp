#include "gui/network/IPRangeDialog.h"

#include "gui/network/InterfaceDialog.h"
#include "gui/network/InterfaceIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::gui {

namespace {

constexpr int kKeyRole = Qt::UserRole;

QTreeWidget* MakeTree(const QString& name, const QStringList& columns, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setColumnCount(static_cast<int>(columns.size()));
  tree->setHeaderLabels(columns);
  tree->setRootIsDecorated(false);
  tree->setAlternatingRowColors(true);
  tree->setSortingEnabled(false);
  tree->setUniformRowHeights(true);
  tree->setIconSize(QSize(16, 16));
  return tree;
}

void AddRows(QTreeWidget* tree, const std::vector<discovery::TIPRangeRow>& rows, int columns,
             std::uint32_t boldKey) {
  for (const auto& row : rows) {
    auto* item = new QTreeWidgetItem(tree);
    for (int column = 0; column < columns; ++column)
      item->setText(column, QString::fromStdString(row.Texts[static_cast<std::size_t>(column)]));
    item->setIcon(0, InterfaceIcon(row.ImageIndex));
    item->setData(0, kKeyRole, row.Key);
    if (row.Key != 0 && row.Key == boldKey) {
      QFont font = item->font(0);
      font.setBold(true);
      for (int column = 0; column < columns; ++column)
        item->setFont(column, font);
    }
  }
  for (int column = 0; column < columns; ++column)
    tree->resizeColumnToContents(column);
}

} // namespace

TIPRangeDialog::TIPRangeDialog(discovery::TNetworkConfiguration& config, QWidget* parent)
    : QDialog(parent), FConfig(config) {
  setObjectName(QStringLiteral("Tdlg_ost_IntfList"));
  setWindowTitle(tr("Detect IPv4 range"));
  resize(720, 420);
  auto* layout = new QVBoxLayout(this);
  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("pcIntf"));
  FTrees[kInterfacesTab] = MakeTree(
      QStringLiteral("vstIntf"),
      {tr("Interface"), tr("IP Address"), tr("Mask"), tr("MAC Address"), tr("Alias"), tr("Type")},
      FTabs);
  FTrees[kServersTab] =
      MakeTree(QStringLiteral("vstServers"), {tr("Name"), tr("IP Address"), tr("Mask")}, FTabs);
  FTrees[kARPTab] =
      MakeTree(QStringLiteral("vstARP"), {tr("Type"), tr("IP Address"), tr("Mask")}, FTabs);
  for (QTreeWidget* tree : FTrees) {
    FTabs->addTab(tree, QString());
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree] { UpdateButtons(tree); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree] {
      if (tree->currentItem() != nullptr)
        accept();
    });
  }
  connect(FTabs, &QTabWidget::currentChanged, this, [this](int tab) {
    FProperties->setVisible(tab == kInterfacesTab);
    UpdateButtons(Tree(tab));
  });
  layout->addWidget(FTabs);

  auto* buttons = new QHBoxLayout();
  FCopy = new QPushButton(tr("Copy IP address to clipboard"), this);
  FCopy->setObjectName(QStringLiteral("bCopy"));
  FProperties = new QPushButton(tr("Properties..."), this);
  FProperties->setObjectName(QStringLiteral("bProps"));
  FOK = new QPushButton(tr("OK"), this);
  FOK->setObjectName(QStringLiteral("bOK"));
  FOK->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("bCancel"));
  buttons->addWidget(FCopy);
  buttons->addWidget(FProperties);
  buttons->addStretch(1);
  buttons->addWidget(FOK);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FCopy, &QPushButton::clicked, this, &TIPRangeDialog::CopyAddress);
  connect(FProperties, &QPushButton::clicked, this, &TIPRangeDialog::ShowProperties);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateButtons(nullptr);
}

void TIPRangeDialog::Fill() {
  for (QTreeWidget* tree : FTrees)
    tree->clear();
  if (FConfig.Refreshing()) {
    // A background refresh is under way: wait for its picture, keeping the window alive.
    while (FConfig.Refreshing()) {
      QApplication::processEvents(QEventLoop::AllEvents, 100);
      QThread::msleep(100);
    }
  } else {
    FConfig.RefreshData();
  }
  FPicture = FConfig.Picture();
  const discovery::TIPRangeRows rows = discovery::BuildIPRangeRows(FPicture);
  AddRows(FTrees[kInterfacesTab], rows.Interfaces, 6, FPicture.BestInterfaceIdx);
  AddRows(FTrees[kServersTab], rows.Servers, 3, 0);
  AddRows(FTrees[kARPTab], rows.ARP, 3, 0);
  FTabs->setTabText(kInterfacesTab, tr(" Interfaces (%1) ").arg(rows.Interfaces.size()));
  FTabs->setTabText(kServersTab, tr(" Servers (%1) ").arg(rows.Servers.size()));
  FTabs->setTabText(kARPTab, tr(" ARP Table (%1) ").arg(rows.ARP.size()));
  UpdateButtons(nullptr);
}

void TIPRangeDialog::UpdateButtons(QTreeWidget* changed) {
  const bool focused = changed != nullptr && changed->currentItem() != nullptr;
  FOK->setEnabled(focused);
  FCopy->setEnabled(focused);
  FProperties->setEnabled(focused);
}

std::optional<std::pair<QString, QString>> TIPRangeDialog::Range() const {
  const QTreeWidgetItem* item = Tree(FTabs->currentIndex())->currentItem();
  if (item == nullptr)
    return std::nullopt;
  const auto [first, last] = discovery::RangeFromAddressAndMask(
      net::StrToIPv4(item->text(1).toStdString()), net::StrToIPv4(item->text(2).toStdString()));
  return std::make_pair(QString::fromStdString(net::IPv4ToStr(first)),
                        QString::fromStdString(net::IPv4ToStr(last)));
}

void TIPRangeDialog::CopyAddress() {
  if (const QTreeWidgetItem* item = Tree(FTabs->currentIndex())->currentItem())
    QApplication::clipboard()->setText(item->text(1));
}

void TIPRangeDialog::ShowProperties() {
  const QTreeWidgetItem* item = Tree(kInterfacesTab)->currentItem();
  if (item == nullptr)
    return;
  const std::uint32_t key = item->data(0, kKeyRole).toUInt();
  for (const discovery::TAdapter& adapter : FPicture.Adapters) {
    if (adapter.IntfIdx == key) {
      ShowInterfaceProperties(adapter, this);
      return;
    }
  }
}

std::optional<std::pair<QString, QString>>
ShowIPRangeDialog(discovery::TNetworkConfiguration& config, QWidget* parent) {
  TIPRangeDialog dialog(config, parent);
  dialog.Fill();
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.Range();
}

} // namespace ostrel::gui
