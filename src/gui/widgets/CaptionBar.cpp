#include "gui/widgets/CaptionBar.h"

#include "gui/widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace ostrel::gui {

namespace {

QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(44, 32);
  button->setIconSize(QSize(16, 16));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

} // namespace

TCaptionBar::TCaptionBar(TTheme& theme, QWidget* window, QWidget* parent)
    : QWidget(parent), FTheme(theme), FWindow(window) {
  setObjectName(QStringLiteral("gbCaption"));
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(32);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FIcon = MakeButton(this, QStringLiteral("bAppIcon"), tr("Window menu"));
  FIcon->setFixedSize(36, 32);
  FIcon->setIconSize(QSize(20, 20));
  connect(FIcon, &QToolButton::clicked, this, &TCaptionBar::ShowWindowMenu);
  layout->addWidget(FIcon);

  FTitle = new QLabel(this);
  FTitle->setObjectName(QStringLiteral("lCaption"));
  FTitle->setTextFormat(Qt::PlainText); // the title holds the list's file name
  layout->addWidget(FTitle, 1);

  FThemeButton = MakeButton(this, QStringLiteral("gbWinTheme"), tr("Theme"));
  FThemeMenu = new QMenu(FThemeButton);
  FThemeMenu->setObjectName(QStringLiteral("pmTheme"));
  FThemeButton->setMenu(FThemeMenu);
  FThemeButton->setPopupMode(QToolButton::InstantPopup);
  FThemeButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  layout->addWidget(FThemeButton);

  FMinimize = MakeButton(this, QStringLiteral("bMinimize"), tr("Minimize"));
  connect(FMinimize, &QToolButton::clicked, FWindow, &QWidget::showMinimized);
  layout->addWidget(FMinimize);
  FMaximize = MakeButton(this, QStringLiteral("bMaximize"), tr("Maximize"));
  connect(FMaximize, &QToolButton::clicked, this, &TCaptionBar::ToggleMaximized);
  layout->addWidget(FMaximize);
  FClose = MakeButton(this, QStringLiteral("bClose"), tr("Close"));
  connect(FClose, &QToolButton::clicked, FWindow, &QWidget::close);
  layout->addWidget(FClose);

  FWindow->installEventFilter(this);
  connect(&FTheme, &TTheme::Changed, this, &TCaptionBar::ApplyTheme);
  ApplyTheme();
}

void TCaptionBar::SetTitle(const QString& title) {
  FTitle->setText(title);
}

QString TCaptionBar::Title() const {
  return FTitle->text();
}

void TCaptionBar::ApplyTheme() {
  const QColor text = FTheme.Colors().CaptionText;
  FIcon->setIcon(FTheme.Icon(QStringLiteral("app")));
  FThemeButton->setIcon(FTheme.Icon(QStringLiteral("theme"), text));
  FMinimize->setIcon(FTheme.Icon(QStringLiteral("minimize"), text));
  FClose->setIcon(FTheme.Icon(QStringLiteral("close"), text));
  UpdateState();
}

void TCaptionBar::UpdateState() {
  const bool maximized = FWindow->isMaximized();
  const QColor text = FTheme.Colors().CaptionText;
  FMaximize->setIcon(
      FTheme.Icon(maximized ? QStringLiteral("restore") : QStringLiteral("maximize"), text));
  FMaximize->setToolTip(maximized ? tr("Restore") : tr("Maximize"));
}

void TCaptionBar::ToggleMaximized() {
  if (FWindow->isMaximized()) {
    FWindow->showNormal();
  } else {
    FWindow->showMaximized();
  }
  UpdateState();
}

void TCaptionBar::ShowWindowMenu() {
  QMenu menu(this);
  menu.addAction(FWindow->isMaximized() ? tr("&Restore") : tr("Ma&ximize"), this,
                 &TCaptionBar::ToggleMaximized);
  menu.addAction(tr("Mi&nimize"), FWindow, &QWidget::showMinimized);
  menu.addSeparator();
  menu.addAction(FTheme.Icon(QStringLiteral("close")), tr("&Close"), FWindow, &QWidget::close);
  menu.exec(mapToGlobal(QPoint(0, height())));
}

void TCaptionBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  FManualMove = false;
  QWindow* handle = FWindow->windowHandle();
  if (FWindow->isMaximized() || handle == nullptr || !handle->startSystemMove()) {
    // No window manager move available: follow the mouse ourselves.
    FManualMove = !FWindow->isMaximized();
    FDragOffset = event->globalPosition().toPoint() - FWindow->frameGeometry().topLeft();
  }
  event->accept();
}

void TCaptionBar::mouseMoveEvent(QMouseEvent* event) {
  if (FManualMove && (event->buttons() & Qt::LeftButton) != 0) {
    FWindow->move(event->globalPosition().toPoint() - FDragOffset);
    event->accept();
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void TCaptionBar::mouseReleaseEvent(QMouseEvent* event) {
  FManualMove = false;
  QWidget::mouseReleaseEvent(event);
}

void TCaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    ToggleMaximized();
    event->accept();
  }
}

bool TCaptionBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWindow && event->type() == QEvent::WindowStateChange) {
    UpdateState();
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace ostrel::gui
