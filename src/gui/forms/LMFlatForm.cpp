#include "gui/forms/LMFlatForm.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace ostrel::gui {

TLMFlatForm::TLMFlatForm(QWidget* parent, TLMForm* mainForm, Qt::WindowFlags flags)
    : TLMForm(parent, mainForm,
              flags | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinMaxButtonsHint) {
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  ApplyMargins();
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installEventFilter(this);
  }
}

void TLMFlatForm::SetResizeable(bool value) {
  FResizeable = value;
  if (!value) {
    FResizeEdges = Qt::Edges();
    unsetCursor();
  }
}

void TLMFlatForm::SetBorderColor(const QColor& value) {
  if (value != FBorderColor) {
    FBorderColor = value;
    update();
  }
}

QRect TLMFlatForm::MaximizedBounds(const QRect& workArea) {
  return workArea.adjusted(0, 0, 0, -1);
}

Qt::Edges TLMFlatForm::HitTest(const QPoint& position) const {
  return HitTest(position, kSizingBand);
}

Qt::Edges TLMFlatForm::HitTest(const QPoint& position, int band) const {
  if (!FResizeable || isMaximized() || !rect().contains(position)) {
    return {};
  }
  const int reach = band - 1; // farthest distance from an edge inside the band
  const bool left = position.x() <= reach;
  const bool right = width() - 1 - position.x() <= reach;
  const bool top = position.y() <= reach;
  const bool bottom = height() - 1 - position.y() <= reach;
  if (top && left) {
    return Qt::TopEdge | Qt::LeftEdge;
  }
  if (top && right) {
    return Qt::TopEdge | Qt::RightEdge;
  }
  if (bottom && left) {
    return Qt::BottomEdge | Qt::LeftEdge;
  }
  if (bottom && right) {
    return Qt::BottomEdge | Qt::RightEdge;
  }
  if (top) {
    return Qt::TopEdge;
  }
  if (left) {
    return Qt::LeftEdge;
  }
  if (bottom) {
    return Qt::BottomEdge;
  }
  if (right) {
    return Qt::RightEdge;
  }
  return {};
}

void TLMFlatForm::ApplyMargins() {
  const int margin = isMaximized() ? 0 : 1;
  setContentsMargins(margin, margin, margin, margin);
}

void TLMFlatForm::changeEvent(QEvent* event) {
  TLMForm::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) {
    return;
  }
  ApplyMargins();
  if (isMaximized()) {
    FResizeEdges = Qt::Edges();
    unsetCursor();
    ApplyMaximizedBounds();
  }
  update();
}

void TLMFlatForm::showEvent(QShowEvent* event) {
  TLMForm::showEvent(event);
  ApplyMaximizedBounds(); // a window maximised before it existed on screen
}

void TLMFlatForm::ApplyMaximizedBounds() {
  // QWidget::setGeometry would drop the maximised state; the native window keeps it.
  QWindow* handle = windowHandle();
  const QScreen* current = screen();
  if (!isMaximized() || handle == nullptr || current == nullptr) {
    return;
  }
  const QRect bounds = MaximizedBounds(current->availableGeometry());
  if (handle->geometry() != bounds) {
    handle->setGeometry(bounds);
  }
}

void TLMFlatForm::paintEvent(QPaintEvent* event) {
  TLMForm::paintEvent(event);
  if (isMaximized()) {
    return;
  }
  QPainter painter(this);
  painter.setPen(FBorderColor);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TLMFlatForm::UpdateCursor(Qt::Edges edges) {
  if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeFDiagCursor);
  } else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeBDiagCursor);
  } else if ((edges & (Qt::LeftEdge | Qt::RightEdge)) != 0) {
    setCursor(Qt::SizeHorCursor);
  } else if ((edges & (Qt::TopEdge | Qt::BottomEdge)) != 0) {
    setCursor(Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
}

void TLMFlatForm::BeginResize(Qt::Edges edges, const QPoint& globalPosition) {
  QWindow* handle = windowHandle();
  if (handle == nullptr || !handle->startSystemResize(edges)) {
    FResizeEdges = edges; // no window manager: resize by hand
    FResizeOrigin = globalPosition;
    FResizeGeometry = geometry();
  }
}

void TLMFlatForm::ResizeTo(const QPoint& globalPosition) {
  const QPoint delta = globalPosition - FResizeOrigin;
  QRect target = FResizeGeometry;
  if ((FResizeEdges & Qt::LeftEdge) != 0) {
    target.setLeft(std::min(target.left() + delta.x(), target.right() - minimumWidth()));
  }
  if ((FResizeEdges & Qt::RightEdge) != 0) {
    target.setRight(target.right() + delta.x());
  }
  if ((FResizeEdges & Qt::TopEdge) != 0) {
    target.setTop(std::min(target.top() + delta.y(), target.bottom() - minimumHeight()));
  }
  if ((FResizeEdges & Qt::BottomEdge) != 0) {
    target.setBottom(target.bottom() + delta.y());
  }
  setGeometry(target);
}

void TLMFlatForm::EndResize() {
  FResizeEdges = Qt::Edges();
  EndInteractiveChange();
}

void TLMFlatForm::mousePressEvent(QMouseEvent* event) {
  const Qt::Edges edges = HitTest(event->position().toPoint());
  if (event->button() != Qt::LeftButton || edges == Qt::Edges()) {
    TLMForm::mousePressEvent(event);
    return;
  }
  BeginResize(edges, event->globalPosition().toPoint());
  event->accept();
}

void TLMFlatForm::mouseMoveEvent(QMouseEvent* event) {
  if (FResizeEdges != Qt::Edges()) {
    ResizeTo(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (event->buttons() == Qt::NoButton) {
    UpdateCursor(HitTest(event->position().toPoint()));
  }
  TLMForm::mouseMoveEvent(event);
}

void TLMFlatForm::mouseReleaseEvent(QMouseEvent* event) {
  if (FResizeEdges != Qt::Edges() && event->button() == Qt::LeftButton) {
    event->accept();
    EndResize();
    return;
  }
  TLMForm::mouseReleaseEvent(event);
}

bool TLMFlatForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease) {
    return TLMForm::eventFilter(watched, event);
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget == this || widget->window() != this) {
    return TLMForm::eventFilter(watched, event);
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  if (FResizeEdges != Qt::Edges()) {
    // A resize by hand that began over a child: the child holds the mouse until the release.
    if (type == QEvent::MouseMove) {
      ResizeTo(global);
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      EndResize();
    }
    return true;
  }
  const Qt::Edges edges = HitTest(mapFromGlobal(global), kChildSizingBand);
  if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
    UpdateCursor(edges);
  } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
             edges != Qt::Edges()) {
    BeginResize(edges, global);
    return true;
  }
  return TLMForm::eventFilter(watched, event);
}

void TLMFlatForm::leaveEvent(QEvent* event) {
  if (FResizeEdges == Qt::Edges()) {
    unsetCursor();
  }
  TLMForm::leaveEvent(event);
}

} // namespace ostrel::gui
