#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/devices/DeviceList.h"
#include "core/model/Prefs.h"
#include "core/os/HttpClient.h"
#include "core/scan/ScanObserver.h"
#include "core/scan/Targets.h"
#include "core/settings/PrefsValues.h"
#endif

#include "gui/forms/LMFlatForm.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace ostrel::scan {
class IDeepStage;
class IHostProbes;
class TScanEngine;
} // namespace ostrel::scan

namespace ostrel::settings {
class TLayoutManagerMRU;
} // namespace ostrel::settings

namespace ostrel::os {
class INetworkChangeWatcher;
class INetworkSource;
class IDirectory;
class ISrvLookup;
class IResolver;
} // namespace ostrel::os

namespace ostrel::discovery {
class TNeighborhoodBrowser;
} // namespace ostrel::discovery

namespace ostrel::gui {

class TCaptionBar;
class TDeviceListModel;
class TPrintController;
class TLookupCommands;
class TInspectorView;
class TLayoutManagerVSTLayout;
class TMainSettings;
class TNetworkController;
class TNeighborhoodController;
class TADController;
class TExplorerController;
struct TExplorerServices;
class TQtMainThread;
class TThreadStatusList;
class TCollapsiblePanel;
class TRibbon;
class TTheme;

// What the main window scans and resolves with; built by Main.cpp (or a test). Without probes
// the scan commands stay disabled.
struct TMainServices {
  scan::IHostProbes* Probes = nullptr;
  scan::IDeepStage* DeepStage = nullptr;
  devices::TNameResolver Resolve;            // host name to IPv4 texts, for "Add..."
  scan::TTargetResolver ResolveTargets = {}; // host names among the scan targets
  // The stored settings; without them the settings live only as long as the window.
  TMainSettings* Settings = nullptr;
  // The recent files, shown at the end of the "Open" menu; saved after the settings.
  settings::TLayoutManagerMRU* Recent = nullptr;
  // The local network configuration and its change notification; without a source the
  // interface fields, the range detection and the traffic chart stay off.
  os::INetworkSource* Network = nullptr;
  os::INetworkChangeWatcher* NetworkWatcher = nullptr;
  // HTTPS for the web lookups ("VirusTotal...", "Detect external IP...").
  os::IHttpClient* Http = nullptr;
  // The network neighbourhood and the resolver of its names; without them acNN stays off.
  discovery::TNeighborhoodBrowser* Neighborhood = nullptr;
  os::IResolver* NameResolver = nullptr;
  // The directory for acAD (with NameResolver), and the machine's own domains for its "List".
  os::IDirectory* Directory = nullptr;
  os::ISrvLookup* DcLocator = nullptr; // the domain controllers' service records
  std::function<std::vector<std::string>()> ListDomains = {};
  // The device explorer's readers; without them "Advanced Device Explorer..." stays off.
  const TExplorerServices* Explorer = nullptr;
};

// The main window (object name "Twnd_ost_Main"): our own caption bar on a flat frameless window,
// the ribbon, the "Thread Status" panel, the device inspector, the device list, the chart panel's
// place and the status bar. It owns the device list (FOL) and the scan engine, shows what the
// engine reports, and applies the enabling rules.
class TMainWindow : public TLMFlatForm, private scan::IScanObserver {
  Q_OBJECT

public:
  TMainWindow(TTheme& theme, TMainServices services, QWidget* parent = nullptr);
  ~TMainWindow() override;
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;

  [[nodiscard]] devices::TDeviceList& Devices() { return FOL; }
  [[nodiscard]] TDeviceListModel& DeviceModel() const { return *FModel; }
  // The local-network side (interfaces, range detection, traffic chart); null without a source.
  [[nodiscard]] TNetworkController* Network() const { return FNetwork; }
  // The "Network Neighborhood Scan" command; null without a neighbourhood browser.
  [[nodiscard]] TNeighborhoodController* Neighborhood() const { return FNeighborhood; }
  // The "Active Directory Scan" command; null without a directory.
  [[nodiscard]] TADController* ActiveDirectory() const { return FAD; }
  [[nodiscard]] model::TPrefs& Prefs() { return FPrefs; }

  void OpenFile(const QString& fileName);
  void SaveFile(const QString& fileName);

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

  [[nodiscard]] bool Scanning() const;
  void SetStatusText(const QString& text);
  [[nodiscard]] QString StatusText() const;

  void SetThemeKind(int kind);

  // Factor applied to the grid's designed column widths for the font in use (at least 1).
  [[nodiscard]] static double ColumnScale(const QFontMetrics& metrics);

protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A settings file that cannot be read or written: the message is shown, nothing is lost.
  void LayoutFailed(const std::exception& error) override;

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
  void OnIPRange();
  void OnRescan(bool selectedOnly);
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnClearContent();
  void OnClearList();
  void OnNew();
  void OnOpen();
  void OnSave();
  void OnSaveAs();
  void OnPrefs();
  // Registers the window, the grid's column layout, the address boxes, the panels' collapsed
  // state, the theme and the stored values with the window's layout manager.
  void RegisterLayout();
  // The manager's after-restore and before-save handlers.
  void AfterLayoutRestore();
  void BeforeLayoutSave();
  // "DIW" and "CH": the expanded sizes of the inspector and the chart panel.
  void ApplyPanelSizes();
  [[nodiscard]] TLayoutManagerVSTLayout* GridLayout() const;
  // Writes the grid as built as the default layout when the file has none yet.
  void SaveDesignLayoutAsDefault();
  // The grid header menu's "Set to default", "Load from saved" and "Save layout".
  void ApplyDefaultLayout();
  void LoadSavedLayout();
  void SaveGridLayout();
  void UpdateLayoutCommands();
  void AttachRecentFiles(QMenu* openMenu);
  void OpenRecentFile(const QString& fileName);

  void CreateMenus();
  void SetupGridColumns();
  void OnModelRefreshed();
  void OnFocusChanged();
  void RefreshInspector();
  void SetCountTexts();
  // Record positions of the selected rows, in view order.
  [[nodiscard]] std::vector<int> SelectedPositions() const;
  [[nodiscard]] int FocusedPosition() const;
  void FocusPosition(int position);

  // IScanObserver: every call arrives on the GUI thread.
  void ScanStarted(std::size_t count) override;
  void ThreadPanelCaption(const std::string& caption) override;
  void ThreadRowAdded(std::size_t row, const std::string& caption,
                      const std::string& address) override;
  void ThreadRowIcon(std::size_t row, scan::TThreadRowIcon icon) override;
  void ThreadRowTime(std::size_t row, const std::string& text, bool focus) override;
  void StatisticChanged(scan::TStatisticRow row, const std::string& address,
                        const std::string& time) override;
  void ProgressChanged(std::int64_t position, std::int64_t maximum) override;
  void ScanEnded() override;
  void DeviceListChanged(std::int64_t count, const model::TNetObject& record) override;
  void StatusTextChanged(const std::string& text) override;
  void CommandStateChanged() override;

  TTheme& FTheme;
  TMainServices FServices;
  devices::TDeviceList FOL; // the device list
  model::TPrefs FPrefs;     // the scan settings of this window
  TQtMainThread* FMainThread = nullptr;
  std::unique_ptr<scan::TScanEngine> FEngine;
  TDeviceListModel* FModel = nullptr;
  QByteArray FDefaultLayout; // grid layout as built, for "Set to default"
  QByteArray FSavedLayout;   // grid layout kept by "Save layout" while there is no settings file
  settings::TPrefsPanelSizes FSizes; // "CH" and "DIW"
  QMenu* FTreeMenu = nullptr;
  QMenu* FInspectorMenu = nullptr;
  QMenu* FLayoutMenu = nullptr;
  QAction* FCopyIP = nullptr;
  QAction* FCopyName = nullptr;
  QAction* FCopyValue = nullptr;
  TCaptionBar* FCaptionBar = nullptr;
  TRibbon* FRibbon = nullptr;
  QLineEdit* FIP1 = nullptr;
  QLineEdit* FIP2 = nullptr;
  TCollapsiblePanel* FThreads = nullptr;
  TThreadStatusList* FThreadList = nullptr;
  QTreeWidget* FStatList = nullptr;
  TCollapsiblePanel* FInspectorPanel = nullptr;
  TInspectorView* FInspector = nullptr;
  TCollapsiblePanel* FClientPanel = nullptr;
  QTreeView* FTree = nullptr;
  TPrintController* FPrint = nullptr;  // the Print command and its options (FPO)
  TLookupCommands* FLookups = nullptr; // the web and name lookups of the tools group
  QToolButton* FLayoutButton = nullptr;
  TCollapsiblePanel* FChart = nullptr;
  TNetworkController* FNetwork = nullptr;
  TNeighborhoodController* FNeighborhood = nullptr;
  TADController* FAD = nullptr;             // the directory reader's command
  TExplorerController* FExplorer = nullptr; // "Advanced Device Explorer..."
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
};

} // namespace ostrel::gui
