#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace ostrel::gui {

class TCaptionBar;
class TCollapsiblePanel;
class TRibbon;
class TTheme;

// The main window (object name "Twnd_ost_Main"): our own caption bar on a frameless window, the
// ribbon, the "Thread Status" panel, the device inspector, the device list, the chart panel's
// place and the status bar. It owns the scan state and applies the enabling rules.
class TMainWindow : public QWidget {
  Q_OBJECT

public:
  explicit TMainWindow(TTheme& theme, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // The command with this object name ("acIPRange", "acCancel", ...), or nullptr.
  [[nodiscard]] QAction* Action(const QString& name) const;

  // Applies the enabling rules of every command to the current state.
  void SetControls();

  // The list is modified only when value is true and the list has a file name.
  void SetModified(bool value);
  [[nodiscard]] bool Modified() const { return FModified; }
  // Stores the list's file name and shows it in the window caption and the status bar.
  void SetFileName(const QString& fileName);
  [[nodiscard]] QString FileName() const { return FFileName; }
  // Offers to save a modified list ("Save changes?").
  void CheckSave();

  [[nodiscard]] bool Scanning() const { return FScan; }
  void SetStatusText(const QString& text);
  [[nodiscard]] QString StatusText() const;

  void SetThemeKind(int kind);

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QAction* MakeAction(const QString& name, const QString& text, const QString& hint,
                      const QString& icon);
  void CreateActions();
  void CreateRibbon();
  QWidget* CreateThreadPanel();
  QWidget* CreateInspectorPanel();
  QWidget* CreateClientPanel();
  QWidget* CreateChartPanel();
  QWidget* CreateStatusBar();
  void ApplyTheme();
  void UpdateCaption();
  void DeferredStart();

  void OnCancel();
  void OnAbout();
  void OnExit();

  // Edges of the frame under a point in window coordinates (for resizing by hand).
  [[nodiscard]] Qt::Edges EdgesAt(const QPoint& position) const;

  TTheme& FTheme;
  TCaptionBar* FCaptionBar = nullptr;
  TRibbon* FRibbon = nullptr;
  QLineEdit* FIP1 = nullptr;
  QLineEdit* FIP2 = nullptr;
  TCollapsiblePanel* FThreads = nullptr;
  QTreeWidget* FThreadList = nullptr;
  QTreeWidget* FStatList = nullptr;
  TCollapsiblePanel* FInspectorPanel = nullptr;
  QTreeView* FInspector = nullptr;
  TCollapsiblePanel* FClientPanel = nullptr;
  QTreeView* FTree = nullptr;
  QToolButton* FLayoutButton = nullptr;
  TCollapsiblePanel* FChart = nullptr;
  QProgressBar* FGauge = nullptr;
  QLabel* FStatIP = nullptr;
  QLabel* FStatStatus = nullptr;
  QLabel* FStatOS = nullptr;
  QLabel* FStatCount = nullptr;
  QLabel* FStatFile = nullptr;
  QLabel* FStatMod = nullptr;
  QLabel* FStatMachine = nullptr;
  QLabel* FStatUser = nullptr;

  QString FFileName;
  bool FModified = false;
  bool FScan = false;                   // a scan command is running
  std::atomic<std::int64_t> FCancel{0}; // cancel counter of the running scan; 0 = not cancelled
  bool FStarted = false;                // the deferred start has run

  Qt::Edges FResizeEdges; // edges being dragged by hand
  QPoint FResizeOrigin;   // global cursor position when the drag began
  QRect FResizeGeometry;  // window geometry when the drag began
};

} // namespace ostrel::gui
