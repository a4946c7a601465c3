#include "gui/explorer/pages/JournalPage.h"

#include "core/explorer/MachineJournal.h"
#include "core/explorer/PageTables.h"
#include "core/model/TextHelpers.h"
#include "core/remote/SystemMessage.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace ostrel::gui {
namespace {

constexpr int kTimestampColumn = 0;
constexpr int kEventColumn = 1;
constexpr int kDetailsColumn = 2;

// The colour of the "Event" text of an entry row; invalid keeps the default.
QColor KindColor(os::TEventKind kind) {
  switch (kind) {
  case os::TEventKind::ekCrash:
    return Qt::red;
  case os::TEventKind::ekLogin:
    return Qt::blue;
  case os::TEventKind::ekUpdate:
    return QColor(0, 128, 0);
  case os::TEventKind::ekLogoff:
    return QColor(0, 0, 128);
  case os::TEventKind::ekLoginFail:
    return QColor(188, 128, 28);
  default:
    return {};
  }
}

} // namespace

TJournalPage::TJournalPage(os::IMachineJournalReader* reader, model::TFormatSettings settings,
                           QWidget* parent)
    : TToolPage(parent), FReader(reader), FSettings(std::move(settings)) {
  setObjectName(QStringLiteral("13-Journal"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("MJTree"));
  FTree->setHeaderLabels({tr("Timestamp"), tr("Event"), tr("Details")});
  FTree->header()->resizeSection(kTimestampColumn, 130);
  FTree->header()->resizeSection(kEventColumn, 300);
  FTree->header()->resizeSection(kDetailsColumn, 300);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setUniformRowHeights(true);
  layout->addWidget(FTree);
}

void TJournalPage::Bind(const TExplorerTarget& target) {
  FTask.Cancel();
  SetTarget(target);
  FLoaded = false;
  FRecords.clear();
  FTree->clear();
}

void TJournalPage::Load(bool force) {
  if (FTask.Running() || (FLoaded && !force))
    return;
  FTree->clear();
  FRecords.clear();
  if (!BeginLoad(FReader != nullptr))
    return;
  const std::string host = Target().PCHost;
  const std::string machine = Target().MachineName;
  const int generation = Generation();
  FTask.Start(
      [this, host, machine, generation](TBackgroundTask& task) {
        os::TEventRecords records;
        const std::uint32_t status = FReader->ReadJournal(host, machine, records);
        task.Post([this, status, generation, records = std::move(records)]() mutable {
          if (generation != Generation())
            return;
          if (status != 0) {
            SetStatus(QString::fromStdString(remote::SystemMessageText(status)));
            return;
          }
          FRecords = std::move(records);
          Fill();
          FLoaded = true;
        });
      },
      [this] { SetBusy(false); });
}

void TJournalPage::Fill() {
  FTree->setUpdatesEnabled(false);
  QFont bold = FTree->font();
  bold.setBold(true);
  const QColor skyBlue(166, 202, 240);
  std::map<double, QTreeWidgetItem*> days; // the day node of each date
  for (const auto& record : FRecords) {
    const double date = record.Timestamp.DatePart();
    QTreeWidgetItem*& day = days[date];
    if (day == nullptr) {
      day = new QTreeWidgetItem(FTree);
      day->setText(
          kTimestampColumn,
          QString::fromStdString(model::FormatDateTimeText("%A, ", record.Timestamp, FSettings) +
                                 model::DateToStr(record.Timestamp, FSettings)));
      for (int column = kTimestampColumn; column <= kDetailsColumn; ++column) {
        day->setFont(column, bold);
        day->setBackground(column, skyBlue);
      }
      day->setFirstColumnSpanned(true); // the day's name and date are wider than the time column
    }
    auto* entry = new QTreeWidgetItem(day);
    entry->setText(kTimestampColumn,
                   QString::fromStdString(model::TimeToStr(record.Timestamp, FSettings)));
    entry->setText(kEventColumn, QString::fromStdString(record.Description));
    entry->setText(kDetailsColumn, QString::fromStdString(record.Details));
    if (record.Kind == os::TEventKind::ekStartup)
      entry->setFont(kEventColumn, bold);
    if (const QColor color = KindColor(record.Kind); color.isValid())
      entry->setForeground(kEventColumn, color);
  }
  FTree->expandAll();
  FTree->setUpdatesEnabled(true);
  if (FTree->topLevelItemCount() > 0) {
    QTreeWidgetItem* last = FTree->topLevelItem(FTree->topLevelItemCount() - 1);
    if (last->childCount() > 0)
      last = last->child(last->childCount() - 1);
    FTree->scrollToItem(last);
  }
  SetStatus(tr("%1 item(s)").arg(FRecords.size()));
}

void TJournalPage::Cancel() {
  FTask.Cancel();
}

bool TJournalPage::Export(const QString& fileName, QString& error) const {
  return WriteExportFile(fileName, explorer::JournalText(FRecords, FSettings), error);
}

} // namespace ostrel::gui
