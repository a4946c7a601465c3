#pragma once

#include "gui/forms/LMForm.h"

#include <QColor>
#include <QPoint>
#include <QRect>

namespace ostrel::gui {

// A frameless, self-framed layout-aware window: a one-pixel border line in BorderColor (none
// while maximised), and a 12-pixel band along the edges that resizes the window through the
// window manager, or by hand where there is none.
class TLMFlatForm : public TLMForm {
  Q_OBJECT
  Q_PROPERTY(bool Resizeable READ Resizeable WRITE SetResizeable)
  Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)

public:
  // Width of the sizing band along each edge.
  static constexpr int kSizingBand = 12;
  // Over child widgets that take mouse clicks themselves (buttons, scroll bars at the edge) the
  // band is this narrow, so that they stay usable.
  static constexpr int kChildSizingBand = 4;

  explicit TLMFlatForm(QWidget* parent = nullptr, TLMForm* mainForm = nullptr,
                       Qt::WindowFlags flags = {});

  [[nodiscard]] bool Resizeable() const { return FResizeable; }
  void SetResizeable(bool value);
  [[nodiscard]] QColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(const QColor& value);

  // The sizing edges under a point in window coordinates; none in the client area, while
  // maximised or when the window is not resizeable.
  [[nodiscard]] Qt::Edges HitTest(const QPoint& position) const;
  // The same with a band of the given width.
  [[nodiscard]] Qt::Edges HitTest(const QPoint& position, int band) const;

  // Bounds of a maximised window on a screen with this work area: one pixel row shorter.
  [[nodiscard]] static QRect MaximizedBounds(const QRect& workArea);

protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Presses and moves inside the narrow band over child widgets of this window.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BeginResize(Qt::Edges edges, const QPoint& globalPosition);
  void ResizeTo(const QPoint& globalPosition);
  void EndResize();
  void ApplyMargins();
  void ApplyMaximizedBounds();
  void UpdateCursor(Qt::Edges edges);

  bool FResizeable = true;
  QColor FBorderColor = Qt::black;
  Qt::Edges FResizeEdges; // edges being dragged by hand
  QPoint FResizeOrigin;   // global cursor position when the drag began
  QRect FResizeGeometry;  // window geometry when the drag began
};

} // namespace ostrel::gui
