#include "gui/explorer/pages/PerfPage.h"

#include "core/explorer/CounterTypes.h"
#include "core/explorer/PageTables.h"
#include "gui/explorer/pages/PageLists.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace ostrel::gui {
namespace {

// What a tree node stands for, kept in its data.
constexpr int kObjectNode = 0;
constexpr int kInstancesNode = 1;
constexpr int kCounterNode = 2;
constexpr int kKindRole = Qt::UserRole;

std::vector<explorer::TPageColumn> ValueColumns() {
  return {{"Instance", 200, false}, {"Value", 150, true}};
}

} // namespace

std::string FormatCounterValue(double value, const model::TFormatSettings& settings) {
  if (!std::isfinite(value))
    return {};
  std::array<char, 400> buffer{}; // wide enough for the largest double in fixed notation
  const auto [end, failed] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                           std::fabs(value), std::chars_format::fixed, 6);
  if (failed != std::errc())
    return {};
  const std::string fixed(buffer.data(), end); // the C locale's "." whatever the user's locale
  const std::size_t point = fixed.find('.');
  const std::string whole = fixed.substr(0, point);
  std::string text;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0)
      text += settings.ThousandSeparator;
    text += whole[i];
  }
  text += settings.DecimalSeparator + fixed.substr(point + 1);
  if (value < 0 && text.find_first_not_of("0.,' ") != std::string::npos)
    text.insert(0, "-");
  return text;
}

TPerfPage::TPerfPage(os::IPerfCounters* counters, model::TFormatSettings settings, QWidget* parent)
    : TToolPage(parent), FCounters(counters), FSettings(std::move(settings)) {
  setObjectName(QStringLiteral("12-PC"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  FTree = new QTreeWidget(splitter);
  FTree->setObjectName(QStringLiteral("PerfTree"));
  FTree->setHeaderHidden(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* panel = new QWidget(splitter);
  auto* right = new QVBoxLayout(panel);
  FPath = new QLabel(panel);
  FPath->setObjectName(QStringLiteral("lPC"));
  QFont bold = FPath->font();
  bold.setBold(true);
  FPath->setFont(bold);
  FPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FType = new QLabel(panel);
  FType->setObjectName(QStringLiteral("lPCTyp"));
  FDescription = new QLabel(panel);
  FDescription->setObjectName(QStringLiteral("lPCDesc"));
  FDescription->setWordWrap(true);
  FValues = MakeReportList(panel, QStringLiteral("PerfList"));
  SetListColumns(*FValues, ValueColumns());
  right->addWidget(FPath);
  right->addWidget(FType);
  right->addWidget(FDescription);
  right->addWidget(FValues, 1);
  splitter->addWidget(FTree);
  splitter->addWidget(panel);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter);
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
}

void TPerfPage::ClearDetails() {
  FPath->clear();
  FType->clear();
  FDescription->clear();
  FValues->clear();
}

void TPerfPage::Bind(const TExplorerTarget& target) {
  FTask.Cancel();
  SetTarget(target);
  FLoaded = false;
  FPending.reset();
  const QSignalBlocker blocker(FTree);
  FTree->clear();
  ClearDetails();
  SetStatus(tr("0 items(s)"));
}

void TPerfPage::Load(bool force) {
  if (FTask.Running() || (FLoaded && !force))
    return;
  {
    const QSignalBlocker blocker(FTree);
    FTree->clear();
  }
  ClearDetails();
  FPending.reset();
  if (!BeginLoad(FCounters != nullptr))
    return;
  const std::string host = Target().PCHost;
  const int generation = Generation();
  FTask.Start(
      [this, host, generation](TBackgroundTask& task) {
        os::TCounters objects;
        const std::uint32_t status = FCounters->EnumObjects(host, objects);
        const std::string error = status != 0 ? FCounters->ErrorText(status) : std::string();
        task.Post([this, status, error, generation, objects = std::move(objects)] {
          if (generation != Generation())
            return;
          if (status != 0)
            SetStatus(QString::fromStdString(error));
          else
            FillTree(objects);
          FLoaded = true;
        });
      },
      [this] {
        SetBusy(false);
        if (FPending)
          StartSample(*std::exchange(FPending, std::nullopt));
      });
}

void TPerfPage::FillTree(const os::TCounters& objects) {
  QStyle* style = QApplication::style();
  const QIcon objectIcon = style->standardIcon(QStyle::SP_DirIcon);
  const QIcon instancesIcon = style->standardIcon(QStyle::SP_FileDialogListView);
  const QIcon counterIcon = style->standardIcon(QStyle::SP_FileIcon);
  const QSignalBlocker blocker(FTree);
  for (const auto& object : objects) {
    auto* node = new QTreeWidgetItem(FTree, {QString::fromStdString(object.Name)});
    node->setIcon(0, objectIcon);
    node->setData(0, kKindRole, kObjectNode);
    auto* count =
        new QTreeWidgetItem(node, {tr("Number of instances: %1").arg(object.InstanceCount)});
    count->setIcon(0, instancesIcon);
    count->setData(0, kKindRole, kInstancesNode);
    for (const auto& item : object.Items) {
      auto* counter = new QTreeWidgetItem(node, {QString::fromStdString(item.Name)});
      counter->setIcon(0, counterIcon);
      counter->setData(0, kKindRole, kCounterNode);
    }
  }
  SetStatus(tr("%1 item(s)").arg(objects.size()));
}

void TPerfPage::SelectionChanged() {
  const QList<QTreeWidgetItem*> items = FTree->selectedItems();
  if (items.isEmpty() || FCounters == nullptr)
    return;
  QTreeWidgetItem* item = items.front();
  TSelection selection;
  selection.Object = (item->parent() != nullptr ? item->parent() : item)->text(0).toStdString();
  if (item->data(0, kKindRole).toInt() == kCounterNode)
    selection.Counter = item->text(0).toStdString();
  if (FTask.Running()) {
    FPending = selection; // the latest choice wins
    return;
  }
  StartSample(selection);
}

void TPerfPage::StartSample(const TSelection& selection) {
  ClearDetails();
  FPath->setText(QString::fromStdString(selection.Object));
  SetBusy(true);
  const std::string host = Target().PCHost;
  const int generation = Generation();
  FTask.Start(
      [this, host, selection, generation](TBackgroundTask& task) {
        std::vector<std::string> counters;
        std::vector<std::string> instances;
        if (FCounters->EnumObjectItems(host, selection.Object, counters, instances) != 0)
          return;
        os::TCounterSample sample;
        bool sampled = false;
        if (selection.Counter && !task.Cancelled())
          sampled =
              FCounters->Sample(host, selection.Object, *selection.Counter, instances, sample) == 0;
        task.Post([this, selection, instances, sample, sampled, generation] {
          if (generation != Generation())
            return;
          for (const auto& instance : instances)
            new QTreeWidgetItem(FValues, {QString::fromStdString(instance), QString()});
          if (!selection.Counter)
            return;
          FPath->setText(QString::fromStdString(
              selection.Object + (instances.empty() ? "\\" : "(*)\\") + *selection.Counter));
          if (!sampled)
            return; // a counter that cannot be read leaves the instance names only
          FType->setText(tr("Counter type: ") +
                         QString::fromStdString(explorer::GetCounterTypeName(sample.CounterType)));
          FDescription->setText(QString::fromStdString(sample.Explanation));
          auto valueText = [this](const std::optional<double>& value) {
            return value ? QString::fromStdString(FormatCounterValue(*value, FSettings))
                         : QString();
          };
          if (instances.empty()) {
            auto* row = new QTreeWidgetItem(
                FValues, {QStringLiteral("(none)"),
                          valueText(sample.Values.empty() ? std::nullopt : sample.Values[0])});
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            return;
          }
          for (int i = 0; i < FValues->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = FValues->topLevelItem(i);
            const auto index = static_cast<std::size_t>(i);
            if (index < sample.Values.size())
              row->setText(1, valueText(sample.Values[index]));
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
          }
        });
      },
      [this] {
        SetBusy(false);
        if (FPending)
          StartSample(*std::exchange(FPending, std::nullopt));
      });
}

void TPerfPage::Cancel() {
  FTask.Cancel();
  FPending.reset();
}

bool TPerfPage::Export(const QString& fileName, QString& error) const {
  explorer::TPageTable table;
  table.Columns = ValueColumns();
  for (int i = 0; i < FValues->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = FValues->topLevelItem(i);
    table.Rows.push_back({row->text(0).toStdString(), row->text(1).toStdString()});
  }
  return WriteExportFile(fileName, explorer::ExportText(table), error);
}

} // namespace ostrel::gui
