#include "gui/widgets/CollapsiblePanel.h"

#include "gui/widgets/PlainText.h"
#include "gui/widgets/Theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace ostrel::gui {

// The caption bar: paints the caption (turned upright while a width-collapsed panel is a strip)
// and a chevron, and toggles the panel on a click.
class TPanelHeader : public QWidget {
public:
  TPanelHeader(TCollapsiblePanel& panel, TTheme& theme)
      : QWidget(&panel), FPanel(panel), FTheme(theme) {
    setObjectName(QStringLiteral("PanelHeader"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && FPanel.Collapsible()) {
      FPanel.Toggle();
      event->accept();
    }
  }

  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(FTheme.Colors().Text);
    const bool strip =
        FPanel.FCollapsed && FPanel.FDirection == TCollapsiblePanel::TDirection::Width;
    const bool towardsStart = FPanel.FDirection == TCollapsiblePanel::TDirection::Width;
    QString chevron;
    if (towardsStart) {
      chevron =
          FPanel.FCollapsed ? QStringLiteral("chevron-right") : QStringLiteral("chevron-left");
    } else {
      chevron = FPanel.FCollapsed ? QStringLiteral("chevron-right") : QStringLiteral("dropdown");
    }
    const QIcon icon = FTheme.Icon(chevron, FTheme.Colors().MutedText);
    if (strip) {
      const int size = 16;
      icon.paint(&painter, QRect((width() - size) / 2, 6, size, size));
      painter.save();
      painter.translate(width() / 2 + 5, 28);
      painter.rotate(90);
      painter.drawText(QPoint(0, 0), FPanel.FCaption);
      painter.restore();
      return;
    }
    int left = 8;
    if (FPanel.Collapsible()) {
      icon.paint(&painter, QRect(6, (26 - 16) / 2, 16, 16));
      left = 26;
    }
    int right = width();
    for (const QWidget* widget : FPanel.FHeaderWidgets) {
      if (widget->isVisible()) {
        right = std::min(right, widget->x());
      }
    }
    const QRect textRect(left, 0, std::max(0, right - left - 4), 26);
    painter.drawText(
        textRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(FPanel.FCaption, Qt::ElideRight, textRect.width()));
  }

private:
  TCollapsiblePanel& FPanel;
  TTheme& FTheme;
};

TCollapsiblePanel::TCollapsiblePanel(TTheme& theme, const QString& name, const QString& caption,
                                     TDirection direction, int collapsedSize, QWidget* parent)
    : QWidget(parent), FTheme(theme), FCaption(caption), FDirection(direction),
      FCollapsedSize(collapsedSize) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FHeader = new TPanelHeader(*this, theme);
  if (Collapsible()) {
    FHeader->setToolTip(tr("Click to collapse or expand"));
  } else {
    FHeader->setCursor(Qt::ArrowCursor);
  }
  FHeader->setFixedHeight(26);
  FHeaderLayout = new QHBoxLayout(FHeader);
  FHeaderLayout->setContentsMargins(0, 0, 4, 0);
  FHeaderLayout->addStretch(1);
  layout->addWidget(FHeader);
  FContent = new QWidget(this);
  FContentLayout = new QVBoxLayout(FContent);
  FContentLayout->setContentsMargins(0, 0, 0, 0);
  FContentLayout->setSpacing(0);
  layout->addWidget(FContent, 1);
  connect(&FTheme, &TTheme::Changed, FHeader, qOverload<>(&QWidget::update));
}

void TCollapsiblePanel::SetCaption(const QString& caption) {
  FCaption = caption;
  FHeader->update();
}

void TCollapsiblePanel::AddHeaderWidget(QWidget* widget) {
  widget->setParent(FHeader);
  FHeaderLayout->addWidget(widget);
  FHeaderWidgets.push_back(widget);
}

void TCollapsiblePanel::AddCollapseCompanion(QWidget* widget) {
  FCompanions.push_back(widget);
  widget->setVisible(!FCollapsed);
}

void TCollapsiblePanel::SetCollapsed(bool collapsed) {
  if (collapsed == FCollapsed || (collapsed && !Collapsible())) {
    return;
  }
  const bool byWidth = FDirection == TDirection::Width;
  if (collapsed) {
    FExpandedSize = byWidth ? width() : height();
  }
  FCollapsed = collapsed;
  FContent->setVisible(!collapsed);
  for (QWidget* widget : FHeaderWidgets) {
    widget->setVisible(!collapsed);
  }
  for (QWidget* widget : FCompanions) {
    widget->setVisible(!collapsed);
  }
  if (byWidth) {
    FHeader->setMinimumHeight(26);
    FHeader->setMaximumHeight(collapsed ? QWIDGETSIZE_MAX : 26);
  }
  if (collapsed) {
    if (byWidth) {
      setFixedWidth(FCollapsedSize);
    } else {
      setFixedHeight(FCollapsedSize);
    }
    setToolTip(PlainToolTip(tr("%1 (collapsed): click the bar to expand").arg(FCaption)));
  } else {
    if (byWidth) {
      setMinimumWidth(0);
      setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
      setMinimumHeight(0);
      setMaximumHeight(QWIDGETSIZE_MAX);
    }
    setToolTip(QString());
  }
  FHeader->update();
  emit CollapsedChanged(collapsed);
}

} // namespace ostrel::gui
