#include "gui/main/ThreadStatusList.h"

#include "gui/widgets/Theme.h"

#include <QIcon>
#include <QStringList>
#include <QVariant>

namespace ostrel::gui {

namespace {

constexpr int kRowBatch = 4096;
constexpr int kFocusIntervalMs = 50;
constexpr int kStateRole = Qt::UserRole; // the theme name of the row's icon

} // namespace

TThreadStatusList::TThreadStatusList(const TTheme& theme, QWidget* parent)
    : QTreeWidget(parent), FTheme(theme) {
  setObjectName(QStringLiteral("ThreadList"));
  setHeaderLabels({tr("ID"), tr("Name"), tr("Elapsed time")});
  setColumnWidth(0, 60);
  setColumnWidth(1, 100);
  setColumnWidth(2, 75);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAlternatingRowColors(true);
  FFocusTimer.setSingleShot(true);
  FFocusTimer.setInterval(kFocusIntervalMs);
  connect(&FFocusTimer, &QTimer::timeout, this, [this] { ApplyFocus(); });
}

TThreadStatusList::~TThreadStatusList() {
  qDeleteAll(FPending);
}

void TThreadStatusList::ClearRows() {
  FFocusTimer.stop();
  FFocusRow = -1;
  qDeleteAll(FPending);
  FPending.clear();
  clear();
}

void TThreadStatusList::AddRow(const QString& caption, const QString& address) {
  FPending.append(new QTreeWidgetItem(QStringList{caption, address, QString()}));
  if (FPending.size() >= kRowBatch)
    FlushRows();
}

void TThreadStatusList::FlushRows() {
  if (FPending.isEmpty())
    return;
  addTopLevelItems(FPending);
  FPending.clear();
}

QTreeWidgetItem* TThreadStatusList::Row(std::size_t row) {
  if (row >= static_cast<std::size_t>(topLevelItemCount()))
    FlushRows();
  return topLevelItem(static_cast<int>(row));
}

QIcon TThreadStatusList::StateIcon(const QString& name) const {
  return name.isEmpty() ? QIcon() : FTheme.Icon(name);
}

void TThreadStatusList::SetRowIcon(std::size_t row, const QString& name) {
  QTreeWidgetItem* item = Row(row);
  if (item == nullptr)
    return;
  // The scan reports running rows again and again; an unchanged icon is not set again, since
  // every change repaints the row.
  const QVariant state = item->data(0, kStateRole);
  if (state.isValid() && state.toString() == name)
    return;
  item->setIcon(0, StateIcon(name));
  item->setData(0, kStateRole, name);
}

void TThreadStatusList::SetRowTime(std::size_t row, const QString& text, bool focus) {
  QTreeWidgetItem* item = Row(row);
  if (item == nullptr)
    return;
  item->setText(2, text);
  if (focus) {
    FFocusRow = static_cast<int>(row);
    if (!FFocusTimer.isActive())
      FFocusTimer.start();
  }
}

void TThreadStatusList::ApplyFocus() {
  FFocusTimer.stop();
  QTreeWidgetItem* item = topLevelItem(FFocusRow);
  FFocusRow = -1;
  if (item == nullptr)
    return;
  setCurrentItem(item);
  scrollToItem(item);
}

void TThreadStatusList::Flush() {
  FlushRows();
  ApplyFocus();
}

void TThreadStatusList::RefreshIcons() {
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    item->setIcon(0, StateIcon(item->data(0, kStateRole).toString()));
  }
}

} // namespace ostrel::gui
