#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace ostrel::gui {

class TTheme;

// Our own caption bar for the frameless main window (object name "gbCaption"): application
// icon (opens the window menu), title, theme menu button ("gbWinTheme"), minimise, maximise and
// close. Dragging it moves the window through the window manager when there is one and by hand
// otherwise; a double click toggles the maximised state.
class TCaptionBar : public QWidget {
  Q_OBJECT

public:
  TCaptionBar(TTheme& theme, QWidget* window, QWidget* parent = nullptr);

  void SetTitle(const QString& title);
  [[nodiscard]] QString Title() const;
  [[nodiscard]] QMenu* ThemeMenu() const { return FThemeMenu; }
  // Follows the window state: the maximise button shows "restore" while maximised.
  void UpdateState();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ToggleMaximized();
  void ShowWindowMenu();
  void ApplyTheme();

  TTheme& FTheme;
  QWidget* FWindow;
  QToolButton* FIcon = nullptr;
  QLabel* FTitle = nullptr;
  QToolButton* FThemeButton = nullptr;
  QToolButton* FMinimize = nullptr;
  QToolButton* FMaximize = nullptr;
  QToolButton* FClose = nullptr;
  QMenu* FThemeMenu = nullptr;
  bool FManualMove = false; // the window manager refused a system move
  QPoint FDragOffset;       // cursor position relative to the window's top left corner
};

} // namespace ostrel::gui
