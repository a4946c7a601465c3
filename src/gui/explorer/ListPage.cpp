#include "gui/explorer/ListPage.h"

#include "core/io/SafeFile.h"
#include "core/remote/SystemMessage.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/explorer/pages/PageLists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::gui {

TListPage::TListPage(const QString& listName, const QString& statusName,
                     std::vector<explorer::TPageColumn> columns, TReader reader, QWidget* parent)
    : TExplorerPage(parent), FListName(listName), FReader(std::move(reader)),
      FDesignColumns(std::move(columns)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FList = MakeReportList(this, listName);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setAllColumnsShowFocus(true);
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FList, &QTreeWidget::customContextMenuRequested, this, &TListPage::ShowMenu);
  layout->addWidget(FList, 1);

  auto* bar = new QWidget(this);
  bar->setObjectName(statusName);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(6, 2, 2, 2);
  FStatus = new QLabel(EmptyText(), bar);
  FStatus->setObjectName(statusName + QStringLiteral("Text"));
  FStatus->setTextFormat(Qt::PlainText);
  barLayout->addWidget(FStatus, 1);
  FRefresh = new QToolButton(bar);
  FRefresh->setObjectName(statusName + QStringLiteral("Refresh"));
  FRefresh->setText(tr("Refresh"));
  FRefresh->setToolTip(tr("Refresh"));
  // While a load runs the button cancels it.
  connect(FRefresh, &QToolButton::clicked, this, [this] {
    if (FBusy)
      Cancel();
    else
      Load(true);
  });
  barLayout->addWidget(FRefresh);
  layout->addWidget(bar);

  FTable.Columns = FDesignColumns;
  ShowColumns(FDesignColumns);
}

TListPage::~TListPage() {
  {
    const std::scoped_lock lock(FGuard->Lock);
    FGuard->Alive = false;
  }
  // A reader blocks at most its backend's deadline.
  for (std::thread& worker : FWorkers)
    if (worker.joinable())
      worker.join();
}

QString TListPage::EmptyText() {
  return tr("0 items(s)");
}

QString TListPage::StatusText() const {
  return FStatus->text();
}

void TListPage::SetStatus(const QString& text) {
  FStatus->setText(text);
  emit StatusChanged(text);
}

void TListPage::SetBusy(bool busy) {
  if (FBusy == busy)
    return;
  FBusy = busy;
  FRefresh->setText(busy ? tr("Cancel") : tr("Refresh"));
  FRefresh->setToolTip(FRefresh->text());
  emit BusyChanged(busy);
}

void TListPage::ShowColumns(const std::vector<explorer::TPageColumn>& columns) {
  SetListColumns(*FList, columns);
}

void TListPage::Bind(const TExplorerTarget& target) {
  Cancel();
  FTarget = target;
  FBound = !target.Host.empty();
  FLoaded = false;
  FList->clear();
  FTable = {FDesignColumns, {}};
  SetStatus(EmptyText());
}

void TListPage::Cancel() {
  if (!FBusy)
    return;
  ++FGeneration;
  SetBusy(false);
  SetStatus(EmptyText());
}

void TListPage::RunWorker(std::function<void()> work) {
  // Finished workers are joined here, so the list of threads stays short.
  std::erase_if(FWorkers, [](std::thread& worker) { return !worker.joinable(); });
  FWorkers.emplace_back(std::move(work));
}

void TListPage::Load(bool force) {
  if (!FBound || FBusy || (FLoaded && !force))
    return;
  const std::uint64_t generation = ++FGeneration;
  SetStatus(tr("Loading...please wait"));
  FList->clear();
  SetBusy(true);
  RunWorker([guard = FGuard, reader = FReader, target = FTarget, generation, page = this] {
    TListLoad load;
    try {
      load = reader(target);
    } catch (const std::exception& error) {
      load = {};
      load.Error = error.what();
    }
    const std::scoped_lock lock(guard->Lock);
    if (guard->Alive)
      QMetaObject::invokeMethod(
          page, [page, generation, load] { page->Finished(generation, load); },
          Qt::QueuedConnection);
  });
}

void TListPage::Finished(std::uint64_t generation, const TListLoad& load) {
  if (generation != FGeneration)
    return; // cancelled, or the device changed meanwhile
  SetBusy(false);
  if (load.Status != 0 || !load.Error.empty()) {
    SetStatus(QString::fromStdString(load.Error.empty() ? remote::SystemMessageText(load.Status)
                                                        : load.Error));
    FLoaded = FLoadedOnError;
    return;
  }
  FTable = load.Table;
  if (FTable.Columns.empty())
    FTable.Columns = FDesignColumns;
  ShowColumns(FTable.Columns);
  FList->setUpdatesEnabled(false);
  AddListRows(*FList, FTable);
  FList->setUpdatesEnabled(true);
  SetStatus(tr("%1 item(s)").arg(FTable.Rows.size()));
  FLoaded = true;
}

bool TListPage::Export(const QString& fileName, QString& error) const {
  try {
    io::ReplaceFile(fileName.toStdString(), explorer::ExportText(FTable));
    return true;
  } catch (const io::EFileError& failure) {
    error = tr("Cannot write %1: %2").arg(fileName, QString::fromStdString(failure.Reason()));
    return false;
  }
}

void TListPage::AddRowAction(const QString& name, const QString& caption,
                             std::function<QString(const QStringList& row)> confirm,
                             TRowAction action) {
  FActions.push_back({name, caption, std::move(confirm), std::move(action)});
}

QStringList TListPage::RowTexts(int row) const {
  QStringList texts;
  if (const QTreeWidgetItem* item = FList->topLevelItem(row))
    for (int i = 0; i < FList->columnCount(); ++i)
      texts << item->text(i);
  return texts;
}

void TListPage::ShowMenu(const QPoint& point) {
  if (FActions.empty() || FBusy)
    return;
  QTreeWidgetItem* item = FList->itemAt(point);
  if (item == nullptr)
    return;
  const int row = FList->indexOfTopLevelItem(item);
  QMenu menu(this);
  for (const auto& entry : FActions) {
    QAction* action = menu.addAction(entry.Caption);
    action->setObjectName(entry.Name);
    connect(action, &QAction::triggered, this,
            [this, name = entry.Name, row] { RunRowAction(name, row); });
  }
  menu.exec(FList->viewport()->mapToGlobal(point));
}

void TListPage::RunRowAction(const QString& name, int row) {
  if (FBusy || !FBound)
    return;
  const auto entry = std::find_if(FActions.begin(), FActions.end(),
                                  [&name](const TRowActionEntry& e) { return e.Name == name; });
  const QStringList texts = RowTexts(row);
  if (entry == FActions.end() || texts.isEmpty())
    return;
  if (entry->Confirm && !ConfirmBox(entry->Confirm(texts)))
    return;
  const std::uint64_t generation = ++FGeneration;
  SetBusy(true);
  RunWorker([guard = FGuard, action = entry->Action, target = FTarget, texts, generation,
             page = this] {
    std::uint32_t status = 0;
    QString message;
    try {
      status = action(target, texts);
    } catch (const std::exception& error) {
      status = 0xFFFFFFFF;
      message = QString::fromStdString(error.what());
    }
    const std::scoped_lock lock(guard->Lock);
    if (!guard->Alive)
      return;
    QMetaObject::invokeMethod(
        page,
        [page, generation, status, message] {
          if (generation != page->FGeneration)
            return;
          page->SetBusy(false);
          if (status != 0)
            ErrorBox(message.isEmpty() ? QString::fromStdString(remote::SystemMessageText(status))
                                       : message);
          page->Load(true);
        },
        Qt::QueuedConnection);
  });
}

} // namespace ostrel::gui
