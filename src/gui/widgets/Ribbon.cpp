#include "gui/widgets/Ribbon.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel::gui {

namespace {

constexpr int kClientHeight = 96;

} // namespace

TRibbonGroup::TRibbonGroup(const QString& caption, int tabIndex, QWidget* parent)
    : QFrame(parent), FTabIndex(tabIndex) {
  setObjectName(QStringLiteral("RibbonGroup"));
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 3);
  layout->setSpacing(2);
  FGrid = new QGridLayout();
  FGrid->setHorizontalSpacing(2);
  FGrid->setVerticalSpacing(1);
  layout->addLayout(FGrid, 1);
  auto* label = new QLabel(caption, this);
  label->setObjectName(QStringLiteral("RibbonGroupCaption"));
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

QString TRibbonGroup::Caption() const {
  const auto* label = findChild<QLabel*>(QStringLiteral("RibbonGroupCaption"));
  return label != nullptr ? label->text() : QString();
}

void TRibbonGroup::NewColumn() {
  if (FRow != 0) {
    ++FColumn;
    FRow = 0;
  }
}

QToolButton* TRibbonGroup::AddLarge(QAction* action) {
  NewColumn();
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setObjectName(QStringLiteral("b") + action->objectName());
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(QSize(32, 32));
  button->setMinimumWidth(
      std::max(52, button->fontMetrics().horizontalAdvance(action->iconText()) + 12));
  button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  FGrid->addWidget(button, 0, FColumn, 3, 1);
  ++FColumn;
  return button;
}

QToolButton* TRibbonGroup::AddSmall(QAction* action) {
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setObjectName(QStringLiteral("b") + action->objectName());
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(16, 16));
  button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  FGrid->addWidget(button, FRow, FColumn);
  if (++FRow == 3) {
    ++FColumn;
    FRow = 0;
  }
  return button;
}

void TRibbonGroup::AddWidget(QWidget* widget, int rowSpan) {
  if (FRow + rowSpan > 3) {
    NewColumn();
  }
  widget->setParent(this);
  FGrid->addWidget(widget, FRow, FColumn, rowSpan, 1);
  FRow += rowSpan;
  if (FRow >= 3) {
    ++FColumn;
    FRow = 0;
  }
}

TRibbon::TRibbon(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("gbRibbon"));
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTabs = new QTabBar(this);
  FTabs->setObjectName(QStringLiteral("RibbonTabs"));
  FTabs->setDrawBase(false);
  FTabs->setExpanding(false);
  layout->addWidget(FTabs);
  FScroll = new QScrollArea(this);
  FScroll->setObjectName(QStringLiteral("RibbonClient"));
  FScroll->setFrameShape(QFrame::NoFrame);
  FScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FScroll->setWidgetResizable(true);
  FClient = new QWidget();
  FClientLayout = new QHBoxLayout(FClient);
  FClientLayout->setContentsMargins(2, 0, 2, 0);
  FClientLayout->setSpacing(0);
  FClientLayout->addStretch(1);
  FScroll->setWidget(FClient);
  layout->addWidget(FScroll);
  FScroll->horizontalScrollBar()->installEventFilter(this);
  connect(FTabs, &QTabBar::currentChanged, this, &TRibbon::SelectTab);
  AdjustHeight();
}

int TRibbon::AddTab(const QString& caption) {
  return FTabs->addTab(caption);
}

TRibbonGroup* TRibbon::AddGroup(const QString& caption, int tabIndex) {
  auto* group = new TRibbonGroup(caption, tabIndex, FClient);
  FClientLayout->insertWidget(FClientLayout->count() - 1, group);
  FGroups.push_back(group);
  group->setVisible(tabIndex == FTabs->currentIndex());
  group->installEventFilter(this);
  return group;
}

void TRibbon::SelectTab(int index) {
  if (FTabs->currentIndex() != index) {
    FTabs->setCurrentIndex(index);
  }
  for (TRibbonGroup* group : FGroups) {
    group->setVisible(group->TabIndex() == index);
  }
}

bool TRibbon::eventFilter(QObject* watched, QEvent* event) {
  const bool bar = watched == FScroll->horizontalScrollBar() &&
                   (event->type() == QEvent::Show || event->type() == QEvent::Hide);
  const bool group = event->type() == QEvent::LayoutRequest && watched != FScroll;
  if (bar || group) {
    AdjustHeight();
  }
  return QWidget::eventFilter(watched, event);
}

void TRibbon::AdjustHeight() {
  int client = kClientHeight;
  for (const TRibbonGroup* group : FGroups) {
    client = std::max(client, group->sizeHint().height());
  }
  FDesignedHeight = FTabs->sizeHint().height() + client;
  setProperty("Tag", FDesignedHeight);
  const QScrollBar* bar = FScroll->horizontalScrollBar();
  const int extra = bar->isVisible() ? bar->sizeHint().height() : 0;
  setFixedHeight(FDesignedHeight + extra);
}

} // namespace ostrel::gui
