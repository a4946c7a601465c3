#pragma once

#include "gui/layout/LayoutManager.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>

class QRect;
class QScreen;

namespace ostrel::gui {

// The base of every top-level window that remembers its layout. It owns a layout manager and,
// when LayoutControl is set, registers itself with it: a full restore runs before the window is
// first shown, a full save at the end of every interactive move or resize and when the window
// closes. It also reports window events that QWidget lacks as signals.
//
// A subclass whose save or restore handlers use its own members calls ReleaseLayout() from its
// destructor: by the time ~TLMForm runs those members are gone.
class TLMForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool LayoutControl READ LayoutControl WRITE SetLayoutControl)
  Q_PROPERTY(unsigned LayoutOptions READ LayoutOptions WRITE SetLayoutOptions)
  Q_PROPERTY(bool LayoutReadOnly READ LayoutReadOnly WRITE SetLayoutReadOnly)
  Q_PROPERTY(bool AcceptFiles READ AcceptFiles WRITE SetAcceptFiles)
  Q_PROPERTY(bool Closing READ Closing)
  Q_PROPERTY(qint64 UniqueId READ UniqueId)

public:
  // mainForm: the application's main window; a window made without storage takes the main
  // window's storage and read-only state (unless it is the main window itself).
  explicit TLMForm(QWidget* parent = nullptr, TLMForm* mainForm = nullptr,
                   Qt::WindowFlags flags = {});
  ~TLMForm() override;
  TLMForm(const TLMForm&) = delete;
  TLMForm& operator=(const TLMForm&) = delete;

  [[nodiscard]] TLayoutManager& LayoutManager() const { return *FLM; }

  [[nodiscard]] bool LayoutControl() const { return FLayoutControl; }
  // True registers the window itself (no property names, LayoutOptions); false unregisters it.
  void SetLayoutControl(bool value);
  [[nodiscard]] TLayoutManagerControlOptions LayoutOptions() const { return FLayoutOptions; }
  void SetLayoutOptions(TLayoutManagerControlOptions value);
  // The manager's ReadOnly: while set nothing is saved.
  [[nodiscard]] bool LayoutReadOnly() const;
  void SetLayoutReadOnly(bool value);
  // Whether the window takes local files dropped on it (see OnDropFiles).
  [[nodiscard]] bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool value);
  // Set once a close of the window has been accepted; cleared when it is shown again.
  [[nodiscard]] bool Closing() const { return FClosing; }
  // The steady clock in milliseconds when the window was made.
  [[nodiscard]] qint64 UniqueId() const { return FUID; }
  // Index in QGuiApplication::screens() of the monitor the window was last on; -1 before the
  // first show.
  [[nodiscard]] int MonitorIndex() const { return FMonNum; }

  // Centres over form (integer halves of the size differences); nullptr centres in the work
  // area of the primary screen.
  void CenterTo(const QWidget* form);
  // Centres on the whole virtual desktop.
  void CenterToDesktop();
  // Centres in the work area of screen index; an index out of range (-1 too) centres in the
  // primary work area.
  void CenterToMonitor(int index);

  // The screen arrangement changed: with LayoutControl the window's own entry is restored
  // without its state, then OnDisplayChange reports the primary screen's size and depth.
  void ApplyDisplayChange();

  void setVisible(bool visible) override;

signals:
  void OnMaximize();
  void OnMinimize();
  void OnRestore();
  void OnMonitorChanged(int oldMonitor, int newMonitor);
  void OnDisplayChange(int width, int height, int bitsPerPixel);
  void OnDropFiles(const QStringList& files);

protected:
  // A subclass's own move or resize by hand has ended: saves at once (with LayoutControl).
  void EndInteractiveChange();
  // Saves when no save ran since the close, then unregisters everything. Safe to call twice.
  void ReleaseLayout();
  // A restore or save that the window runs by itself (on show, after a move, on close) failed,
  // for example because the settings file cannot be read or written. Logs a warning; windows
  // that can tell the user override it. Never called from ~TLMForm with the override in place.
  virtual void LayoutFailed(const std::exception& error);

  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void Guarded(const std::function<void()>& work);
  void CenterIn(const QRect& area);
  void GeometryChanged();
  void SaveTimerFired();
  void CheckMonitor();
  [[nodiscard]] int NearestMonitor() const;
  void WatchScreen(QScreen* screen);

  std::unique_ptr<TLayoutManager> FLM;
  TLayoutManagerControlOptions FLayoutOptions = kAllLayoutOptions;
  bool FLayoutControl = false;
  bool FAcceptFiles = false;
  bool FClosing = false;
  bool FSavedSinceClose = false; // a save ran after the last accepted close
  bool FReleased = false;
  bool FRestoringOwn = false; // the own entry is being restored after a display change
  int FMonNum = -1;
  qint64 FUID = 0;
  QTimer FSaveTimer; // debounces the end of a window-manager move or resize
};

} // namespace ostrel::gui
