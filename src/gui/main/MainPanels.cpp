#include "gui/main/MainPanels.h"

#include "core/model/DeviceInspector.h"
#include "core/model/TextHelpers.h"
#include "gui/devices/InspectorView.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel::gui {

TMainPanels::TMainPanels(QWidget& window, TTheme& theme)
    : QObject(&window), FWindow(window), FTheme(theme) {}

QWidget* TMainPanels::CreateInspectorPanel() {
  FInspectorPanel =
      new TCollapsiblePanel(FTheme, QStringLiteral("gbInspector"), tr("Device Inspector"),
                            TCollapsiblePanel::TDirection::Width, kInspectorCollapsed);
  FInspectorPanel->setMinimumWidth(kInspectorCollapsed);
  FInspector = new TInspectorView(FTheme, FInspectorPanel);
  FInspectorPanel->ContentLayout()->addWidget(FInspector);
  FInspectorPanel->SetTag(300);
  return FInspectorPanel;
}

QWidget* TMainPanels::CreateChartPanel() {
  FChart = new TCollapsiblePanel(FTheme, QStringLiteral("pChart"), tr("Interface Traffic"),
                                 TCollapsiblePanel::TDirection::Height, kChartCollapsed);
  FChart->hide(); // shown once the traffic monitor is there
  return FChart;
}

QSplitter* TMainPanels::Arrange(TCollapsiblePanel& threads, QWidget& client) {
  FThreads = &threads;
  auto* body = new QSplitter(Qt::Horizontal, &FWindow);
  FBody = body;
  body->setObjectName(QStringLiteral("BodySplitter"));
  body->setChildrenCollapsible(false);
  body->setHandleWidth(1);
  body->addWidget(&threads);
  body->addWidget(CreateInspectorPanel());
  body->addWidget(&client);
  body->setStretchFactor(0, 0);
  body->setStretchFactor(1, 0);
  body->setStretchFactor(2, 1);
  body->setSizes({kThreadsWidth, 300, kClientWidth});
  FInspectorPanel->AddCollapseCompanion(body->handle(2));
  FThreads->AddCollapseCompanion(body->handle(1));
  connect(body, &QSplitter::splitterMoved, this, [this] {
    if (!FInspectorPanel->TagBool()) {
      FInspectorPanel->SetTag(FInspectorPanel->width());
    }
  });
  auto restoreSize = [body](TCollapsiblePanel* panel, int index) {
    return [body, panel, index](bool collapsed) {
      if (!collapsed && panel->Tag() > 0) {
        QList<int> sizes = body->sizes();
        const int delta = panel->Tag() - sizes[index];
        sizes[index] = panel->Tag();
        sizes[2] = std::max(100, sizes[2] - delta);
        body->setSizes(sizes);
      }
    };
  };
  connect(FThreads, &TCollapsiblePanel::CollapsedChanged, this, restoreSize(FThreads, 0));
  connect(FInspectorPanel, &TCollapsiblePanel::CollapsedChanged, this,
          restoreSize(FInspectorPanel, 1));

  FVertical = new QSplitter(Qt::Vertical, &FWindow);
  FVertical->setObjectName(QStringLiteral("ChartSplitter"));
  FVertical->setChildrenCollapsible(false);
  FVertical->setHandleWidth(1);
  FVertical->addWidget(body);
  FVertical->addWidget(CreateChartPanel());
  FVertical->setStretchFactor(0, 1);
  return FVertical;
}

void TMainPanels::CreateMenus() {
  auto* menu = new QMenu(&FWindow);
  menu->setObjectName(QStringLiteral("InspectorMenu"));
  QAction* copyValue =
      menu->addAction(FTheme.Icon(QStringLiteral("copy")), tr("Copy to Clipboard"));
  copyValue->setObjectName(QStringLiteral("pmCopyValue"));
  connect(copyValue, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(FInspector->FocusedValue()); });
  connect(menu, &QMenu::aboutToShow, this,
          [this, copyValue] { copyValue->setEnabled(FInspector->currentItem() != nullptr); });
  connect(FInspector, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& point) {
            if (QTreeWidgetItem* item = FInspector->itemAt(point)) {
              FInspector->setCurrentItem(item);
            }
            menu->popup(FInspector->viewport()->mapToGlobal(point));
          });
}

void TMainPanels::ShowRecord(const model::TNetObject& record,
                             const model::TFormatSettings& format) {
  if (record.Timestamp.Value > 0 && record.Timestamp.IsValid()) {
    FInspectorPanel->SetCaption(
        tr("Device Inspector - %1")
            .arg(QString::fromStdString(model::DateTimeToStr(record.Timestamp, format))));
  } else {
    FInspectorPanel->SetCaption(tr("Device Inspector"));
  }
  model::FillDeviceInspector(*FInspector, record, format);
}

void TMainPanels::ClearInspector() {
  model::ClearDeviceInspector(*FInspector);
  FInspectorPanel->SetCaption(tr("Device Inspector"));
}

void TMainPanels::StoreSizes() {
  FSizes.InspectorWidth = FInspectorPanel->TagBool() || FInspectorPanel->width() <= 0
                              ? FInspectorPanel->Tag()
                              : FInspectorPanel->width();
  FSizes.ChartHeight = FChart->TagBool() || FChart->isHidden() ? FChart->Tag() : FChart->height();
  if (FSizes.InspectorWidth <= 0) {
    FSizes.InspectorWidth = settings::TPrefsPanelSizes().InspectorWidth;
  }
  if (FSizes.ChartHeight <= 0) {
    FSizes.ChartHeight = settings::TPrefsPanelSizes().ChartHeight;
  }
}

void TMainPanels::ApplySizes() {
  // "DIW": the expanded width of the inspector; a collapsed inspector gets it when it expands.
  const int inspectorWidth =
      static_cast<int>(std::clamp<std::int64_t>(FSizes.InspectorWidth, 20, 4000));
  FInspectorPanel->SetTag(inspectorWidth);
  if (!FInspectorPanel->TagBool()) {
    QList<int> sizes = FBody->sizes();
    if (!FBody->isVisible()) {
      // Before the first show the splitter has no real sizes yet: start from the design.
      sizes = {FThreads->TagBool() ? kThreadsCollapsed : kThreadsWidth, 300, kClientWidth};
    }
    if (sizes.size() == 3) {
      const int delta = inspectorWidth - sizes[1];
      sizes[1] = inspectorWidth;
      sizes[2] = std::max(100, sizes[2] - delta);
      FBody->setSizes(sizes);
    }
  }
  // "CH": the expanded height of the chart panel.
  const int chartHeight = static_cast<int>(std::clamp<std::int64_t>(FSizes.ChartHeight, 20, 4000));
  FChart->SetTag(chartHeight);
  if (!FChart->TagBool() && !FChart->isHidden()) {
    QList<int> sizes = FVertical->sizes();
    if (sizes.size() == 2) {
      const int total = sizes[0] + sizes[1];
      sizes[1] = chartHeight;
      sizes[0] = std::max(100, total - chartHeight);
      FVertical->setSizes(sizes);
    }
  }
}

} // namespace ostrel::gui
