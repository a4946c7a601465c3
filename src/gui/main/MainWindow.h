#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/devices/DeviceList.h"
#include "core/model/Prefs.h"
#include "core/os/HttpClient.h"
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
class TDeviceGrid;
class TDeviceListModel;
class TEditCommands;
class TFileCommands;
class TMainPanels;
class TScanController;
class TWindowSettings;
class TPrintController;
class TLookupCommands;
class TMainSettings;
class TNetworkController;
class TNeighborhoodController;
class TADController;
class TExplorerController;
struct TExplorerServices;
class TQtMainThread;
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
// place and the status bar. It owns the device list (FOL) and composes the controllers that do
// the work (the commands, the panels, the grid, the scan, the settings); it applies the enabling
// rules and keeps the caption and the status bar.
class TMainWindow : public TLMFlatForm {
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
  // "Advanced Device Explorer..."; null without the explorer's readers.
  [[nodiscard]] TExplorerController* Explorer() const { return FExplorer; }
  [[nodiscard]] model::TPrefs& Prefs() { return FPrefs; }
  [[nodiscard]] const TMainServices& Services() const { return FServices; }
  [[nodiscard]] TTheme& Theme() const { return FTheme; }

  // The controllers the window is composed of.
  [[nodiscard]] TMainPanels& Panels() const { return *FPanels; }
  [[nodiscard]] TDeviceGrid& Grid() const { return *FGrid; }
  [[nodiscard]] TScanController& ScanControl() const { return *FScan; }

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
  // The device count in the status bar and the device list's caption.
  void SetCountTexts();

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
  QWidget* CreateStatusBar();
  void CreateLookups();
  void CreateControllers();
  void MarkUnavailable();
  void ApplyTheme();
  void UpdateCaption();
  void DeferredStart();
  // What a command that changed the list hands back: the grid, the counts, the modified mark.
  void ListChanged();

  TTheme& FTheme;
  TMainServices FServices;
  devices::TDeviceList FOL; // the device list
  model::TPrefs FPrefs;     // the scan settings of this window
  TQtMainThread* FMainThread = nullptr;
  TDeviceListModel* FModel = nullptr;
  TScanController* FScan = nullptr;     // the engine, its observer, "Thread Status", the gauge
  TMainPanels* FPanels = nullptr;       // the inspector, the chart and the splitters
  TDeviceGrid* FGrid = nullptr;         // the device list's grid, its menus and layouts
  TEditCommands* FEdit = nullptr;       // Add, Edit, Delete, Clear
  TFileCommands* FFiles = nullptr;      // New, Open, Save, the recent files
  TWindowSettings* FSettings = nullptr; // the stored settings and "Preferences"
  TCaptionBar* FCaptionBar = nullptr;
  TRibbon* FRibbon = nullptr;
  TPrintController* FPrint = nullptr;  // the Print command and its options (FPO)
  TLookupCommands* FLookups = nullptr; // the web and name lookups of the tools group
  TNetworkController* FNetwork = nullptr;
  TNeighborhoodController* FNeighborhood = nullptr;
  TADController* FAD = nullptr;             // the directory reader's command
  TExplorerController* FExplorer = nullptr; // "Advanced Device Explorer..."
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
  bool FStarted = false; // the deferred start has run
};

} // namespace ostrel::gui
