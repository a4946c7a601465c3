#include "gui/explorer/pages/EventLogPage.h"

#include "core/remote/SystemMessage.h"
#include "gui/explorer/pages/EventLogModel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace ostrel::gui {

TEventLogPage::TEventLogPage(os::IEventLogReader* reader, model::TFormatSettings settings,
                             QWidget* parent)
    : TToolPage(parent), FReader(reader), FModel(new TEventLogModel(std::move(settings), this)) {
  setObjectName(QStringLiteral("10-EventLog"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFixedWidth(170);
  FButtons = new QWidget(scroll);
  FButtons->setObjectName(QStringLiteral("bgEL"));
  FButtonLayout = new QVBoxLayout(FButtons);
  FButtonLayout->setContentsMargins(2, 2, 2, 2);
  FButtonLayout->addStretch(1);
  scroll->setWidget(FButtons);
  layout->addWidget(scroll);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  FList = new QTreeView(splitter);
  FList->setObjectName(QStringLiteral("ELList"));
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setModel(FModel);
  const auto& columns = FModel->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].Width > 0)
      FList->header()->resizeSection(static_cast<int>(i), columns[i].Width);
  FDescription = new QPlainTextEdit(splitter);
  FDescription->setObjectName(QStringLiteral("mEL"));
  FDescription->setReadOnly(true);
  FDescription->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  splitter->addWidget(FList);
  splitter->addWidget(FDescription);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ShowSelected(); });
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { ShowSelected(); });
}

TEventLogPage::~TEventLogPage() = default;

void TEventLogPage::Bind(const TExplorerTarget& target) {
  FTask.Cancel();
  SetTarget(target);
  FLoaded = false;
  ClearContainers();
  FModel->Clear();
  FDescription->clear();
  SetStatus(tr("0 items(s)"));
}

void TEventLogPage::Load(bool force) {
  if (FTask.Running() || (FLoaded && !force))
    return;
  ClearContainers();
  FModel->Clear();
  if (!BeginLoad(FReader != nullptr))
    return;
  const std::string host = Target().PCHost;
  const int generation = Generation();
  FTask.Start(
      [this, host, generation](TBackgroundTask& task) {
        os::TLogContainers containers;
        const std::uint32_t status = FReader->GetContainers(host, containers);
        task.Post([this, status, generation, containers = std::move(containers)] {
          if (generation != Generation())
            return;
          if (status != 0)
            SetStatus(QString::fromStdString(remote::SystemMessageText(status)));
          else
            ShowContainers(containers);
          FLoaded = true;
        });
      },
      [this] { SetBusy(false); });
}

void TEventLogPage::ShowContainers(const os::TLogContainers& containers) {
  for (const auto& container : containers) {
    auto* button = new QPushButton(QString::fromStdString(container.Name), FButtons);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    const QString name = button->text();
    connect(button, &QPushButton::clicked, this, [this, name] { OpenLog(name); });
    FButtonLayout->insertWidget(FButtonLayout->count() - 1, button);
  }
  FContainerCount = static_cast<int>(containers.size());
  SetStatus(tr("%1 container(s)").arg(FContainerCount));
}

void TEventLogPage::ClearContainers() {
  for (QPushButton* button : FButtons->findChildren<QPushButton*>())
    delete button;
  FContainerCount = 0;
}

QStringList TEventLogPage::ContainerNames() const {
  QStringList names;
  for (int i = 0; i < FButtonLayout->count(); ++i)
    if (auto* button = qobject_cast<QPushButton*>(FButtonLayout->itemAt(i)->widget()))
      names << button->text();
  return names;
}

void TEventLogPage::OpenLog(const QString& name) {
  if (FTask.Running() || FReader == nullptr)
    return;
  SetStatus(tr("Retrieving EventLog data...please wait"));
  FModel->Clear();
  FDescription->clear();
  SetButtonsEnabled(false);
  SetBusy(true);
  os::TLogQuery query;
  query.SourceName = name.toStdString();
  const std::string host = Target().PCHost;
  const int generation = Generation();
  auto status = std::make_shared<std::uint32_t>(0);
  FTask.Start(
      [this, host, query, status, generation](TBackgroundTask& task) {
        *status = FReader->ReadLog(
            host, query,
            [this, &task, generation](os::TLogRecords&& batch) {
              task.Post([this, generation, records = std::move(batch)]() mutable {
                if (generation == Generation())
                  FModel->Append(std::move(records));
              });
              return !task.Cancelled();
            },
            &task.CancelCounter());
      },
      [this, status, generation] {
        if (generation != Generation()) {
          SetBusy(false);
          return;
        }
        // A log that cannot be read says why; what was read before a failure stays listed.
        if (*status != 0 && !FTask.Cancelled())
          SetStatus(tr("%1 container(s), %2 event(s): %3")
                        .arg(FContainerCount)
                        .arg(FModel->rowCount())
                        .arg(QString::fromStdString(remote::SystemMessageText(*status))));
        else
          SetStatus(
              tr("%1 container(s), %2 event(s)").arg(FContainerCount).arg(FModel->rowCount()));
        SetButtonsEnabled(true);
        SetBusy(false);
      });
}

void TEventLogPage::Cancel() {
  FTask.Cancel();
}

void TEventLogPage::SetButtonsEnabled(bool enabled) {
  FButtons->setEnabled(enabled);
}

void TEventLogPage::ShowSelected() {
  const QModelIndexList rows = FList->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    FDescription->clear();
    return;
  }
  const auto row = static_cast<std::size_t>(rows.front().row());
  if (row < FModel->Records().size())
    FDescription->setPlainText(QString::fromStdString(FModel->Records()[row].Description)
                                   .replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

bool TEventLogPage::Export(const QString& fileName, QString& error) const {
  return WriteExportFile(fileName, explorer::ExportText(FModel->Table()), error);
}

} // namespace ostrel::gui
