#include "gui/main/DeviceGrid.h"

#include "core/Error.h"
#include "core/model/DeviceColumn.h"
#include "gui/devices/ColumnsDialog.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/layout/LayoutManagerVSTLayout.h"
#include "gui/main/CommandTable.h"
#include "gui/main/MainPanels.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ostrel::gui {

TDeviceGrid::TDeviceGrid(TMainWindow& window) : QObject(&window), FWindow(window) {}

QWidget* TDeviceGrid::CreateClientPanel() {
  FClientPanel = new TCollapsiblePanel(FWindow.Theme(), QStringLiteral("ClientPanel"),
                                       tr("Device List"), TCollapsiblePanel::TDirection::Width, 0);
  FClientPanel->Header()->setCursor(Qt::ArrowCursor);
  FClientPanel->Header()->setToolTip(QString());
  FClientPanel->Header()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  FLayoutButton = new QToolButton();
  FLayoutButton->setObjectName(QStringLiteral("gbLayout"));
  FLayoutButton->setText(tr("Layout"));
  FLayoutButton->setToolTip(tr("Layout"));
  FLayoutButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FLayoutButton->setPopupMode(QToolButton::InstantPopup);
  FLayoutButton->setIconSize(QSize(16, 16));
  FClientPanel->AddHeaderWidget(FLayoutButton);
  FTree = new QTreeView(FClientPanel);
  FTree->setObjectName(QStringLiteral("Tree"));
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setAlternatingRowColors(true);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setSortingEnabled(true);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  FTree->header()->setSectionsMovable(true);
  FTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  FTree->header()->setFixedHeight(24);
  FTree->header()->setSortIndicatorShown(true);
  TDeviceListModel* model = &FWindow.DeviceModel();
  FTree->setModel(model);
  SetupGridColumns();
  connect(model, &TDeviceListModel::Refreshed, this, &TDeviceGrid::OnModelRefreshed);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TDeviceGrid::OnFocusChanged);
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { FWindow.SetControls(); });
  connect(FTree, &QTreeView::doubleClicked, this, [this] {
    if (QAction* edit = FWindow.Action(QStringLiteral("acEdit")); edit->isEnabled()) {
      edit->trigger();
    }
  });
  FClientPanel->ContentLayout()->addWidget(FTree);
  return FClientPanel;
}

void TDeviceGrid::SetupGridColumns() {
  QHeaderView* header = FTree->header();
  header->setMinimumSectionSize(24);
  header->setDefaultSectionSize(80);
  const double scale = ColumnScale(FTree->fontMetrics());
  for (int column = 0; column < model::kDeviceColumnCount; ++column) {
    const model::TColumnInfo& info = model::DeviceColumns()[static_cast<std::size_t>(column)];
    if (column == 0) {
      header->resizeSection(column, 44);
    } else {
      header->resizeSection(
          column, static_cast<int>(std::lround((info.Width > 0 ? info.Width : 110) * scale)));
    }
    header->setSectionHidden(column, !info.Visible);
  }
  header->setSortIndicator(model::ColumnIndex(model::kDefaultSortColumn), Qt::AscendingOrder);
  FDefaultLayout = header->saveState();
  FSavedLayout = FDefaultLayout;
}

double TDeviceGrid::ColumnScale(const QFontMetrics& metrics) {
  // The column widths suit a font in which a MAC address takes about 110 pixels; wider fonts
  // widen every column alike.
  return std::max(1.0, metrics.horizontalAdvance(QStringLiteral("00-00-00-00-00-00")) / 110.0);
}

void TDeviceGrid::CreateMenus() {
  auto* treeMenu = new QMenu(&FWindow);
  treeMenu->setObjectName(QStringLiteral("TreeMenu"));
  QAction* copyIP =
      treeMenu->addAction(FWindow.Theme().Icon(QStringLiteral("copy")), tr("Copy IPv4 Address"));
  copyIP->setObjectName(QStringLiteral("pmCopyIP"));
  QAction* copyName = treeMenu->addAction(tr("Copy Name"));
  copyName->setObjectName(QStringLiteral("pmCopyName"));
  treeMenu->addSeparator();
  FillContextMenu(*treeMenu, FWindow);
  auto copyColumn = [this](model::TDeviceColumn column) {
    const QModelIndex current = FTree->currentIndex();
    if (current.isValid()) {
      QApplication::clipboard()->setText(
          FWindow.DeviceModel().index(current.row(), model::ColumnIndex(column)).data().toString());
    }
  };
  connect(copyIP, &QAction::triggered, this,
          [copyColumn] { copyColumn(model::TDeviceColumn::IPv4Address); });
  connect(copyName, &QAction::triggered, this,
          [copyColumn] { copyColumn(model::TDeviceColumn::Name); });
  connect(treeMenu, &QMenu::aboutToShow, this, [this, copyIP, copyName] {
    const bool focused = FTree->currentIndex().isValid();
    copyIP->setEnabled(focused);
    copyName->setEnabled(focused);
    FWindow.SetControls();
  });
  connect(FTree, &QWidget::customContextMenuRequested, this, [this, treeMenu](const QPoint& point) {
    // A right click selects the row under the mouse first.
    const QModelIndex under = FTree->indexAt(point);
    if (under.isValid() && !FTree->selectionModel()->isRowSelected(under.row(), QModelIndex())) {
      FTree->selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    }
    treeMenu->popup(FTree->viewport()->mapToGlobal(point));
  });

  FLayoutMenu = new QMenu(&FWindow);
  FLayoutMenu->setObjectName(QStringLiteral("LayoutMenu"));
  FLayoutMenu->addAction(tr("Set to default"), this, &TDeviceGrid::ApplyDefaultLayout)
      ->setObjectName(QStringLiteral("pmLayoutDefault"));
  FLayoutMenu->addAction(tr("Load from saved"), this, &TDeviceGrid::LoadSavedLayout)
      ->setObjectName(QStringLiteral("pmLayoutLoad"));
  FLayoutMenu
      ->addAction(tr("Column settings..."), this,
                  [this] {
                    TColumnsDialog dialog(*FTree->header(), &FWindow);
                    dialog.exec();
                  })
      ->setObjectName(QStringLiteral("pmColumns"));
  FLayoutMenu->addAction(tr("Save layout"), this, &TDeviceGrid::SaveGridLayout)
      ->setObjectName(QStringLiteral("pmLayoutSave"));
  FLayoutButton->setMenu(FLayoutMenu);
  connect(FTree->header(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { FLayoutMenu->popup(FTree->header()->mapToGlobal(point)); });
}

void TDeviceGrid::OnModelRefreshed() {
  FWindow.SetCountTexts();
  RefreshInspector();
  FWindow.SetControls();
}

void TDeviceGrid::OnFocusChanged() {
  FWindow.SetControls();
  RefreshInspector();
}

void TDeviceGrid::RefreshInspector() {
  const QModelIndex current = FTree->currentIndex();
  if (!current.isValid()) {
    return; // without a focused row the inspector keeps its content
  }
  const TDeviceListModel& model = FWindow.DeviceModel();
  if (const std::optional<model::TNetObject> record = model.RecordAt(current.row())) {
    FWindow.Panels().ShowRecord(*record, model.FormatSettings());
  }
}

std::vector<int> TDeviceGrid::SelectedPositions() const {
  std::vector<int> positions;
  QModelIndexList rows = FTree->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : rows) {
    const int position = FWindow.DeviceModel().PositionOf(row.row());
    if (position >= 0) {
      positions.push_back(position);
    }
  }
  return positions;
}

int TDeviceGrid::FocusedPosition() const {
  const QModelIndex current = FTree->currentIndex();
  return current.isValid() ? FWindow.DeviceModel().PositionOf(current.row()) : -1;
}

void TDeviceGrid::FocusPosition(int position) {
  TDeviceListModel& model = FWindow.DeviceModel();
  const int row = model.RowOf(position);
  if (row < 0) {
    return;
  }
  const QModelIndex index = model.index(row, model::ColumnIndex(model::TDeviceColumn::IPv4Address));
  FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
  FTree->scrollTo(index);
}

// --- layouts ---

TLayoutManagerVSTLayout* TDeviceGrid::GridLayout() const {
  const int index = FWindow.LayoutManager().FindComponent(FTree);
  if (index < 0) {
    return nullptr;
  }
  return dynamic_cast<TLayoutManagerVSTLayout*>(FWindow.LayoutManager().GetControl(index).Layout());
}

void TDeviceGrid::SaveDesignLayoutAsDefault() {
  // The default layout is the grid as built. The manager would take the grid as it is at the
  // first save, which by then may be the user's own arrangement.
  TLayoutManagerVSTLayout* layout = GridLayout();
  const auto& storage = FWindow.LayoutManager().Storage();
  if (layout == nullptr || storage == nullptr || FWindow.LayoutReadOnly() ||
      storage->SectionExists(layout->DefaultSection())) {
    return;
  }
  QHeaderView* header = FTree->header();
  const QByteArray current = header->saveState();
  header->restoreState(FDefaultLayout);
  try {
    layout->SaveDefault(true);
  } catch (...) {
    header->restoreState(current);
    throw;
  }
  header->restoreState(current);
}

void TDeviceGrid::LoadSavedLayout() {
  TLayoutManagerVSTLayout* layout = GridLayout();
  if (layout == nullptr || FWindow.LayoutManager().Storage() == nullptr) {
    FTree->header()->restoreState(FSavedLayout);
    return;
  }
  try {
    layout->Restore();
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

void TDeviceGrid::SaveGridLayout() {
  TLayoutManagerVSTLayout* layout = GridLayout();
  if (layout == nullptr || FWindow.LayoutManager().Storage() == nullptr) {
    FSavedLayout = FTree->header()->saveState();
    return;
  }
  if (FWindow.LayoutReadOnly()) {
    return;
  }
  try {
    SaveDesignLayoutAsDefault();
    layout->Save();
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

void TDeviceGrid::ApplyDefaultLayout() {
  TLayoutManagerVSTLayout* layout = GridLayout();
  const auto& storage = FWindow.LayoutManager().Storage();
  try {
    if (layout != nullptr && storage != nullptr &&
        storage->SectionExists(layout->DefaultSection())) {
      layout->RestoreDefault();
      return;
    }
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
    return;
  }
  // No stored default (a read-only layout never writes one): the grid as built.
  FTree->header()->restoreState(FDefaultLayout);
}

void TDeviceGrid::UpdateLayoutCommands() {
  // "Save layout" writes the settings file, which a read-only layout never does.
  if (auto* save = FLayoutMenu->findChild<QAction*>(QStringLiteral("pmLayoutSave"))) {
    save->setEnabled(FWindow.LayoutManager().Storage() == nullptr || !FWindow.LayoutReadOnly());
  }
}

} // namespace ostrel::gui
