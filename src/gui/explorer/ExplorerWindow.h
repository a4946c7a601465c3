#pragma once

#ifndef Q_MOC_RUN
#include "core/model/FormatSettings.h"
#include "core/model/NetObject.h"
#include "core/model/Prefs.h"
#include "core/os/IcmpEcho.h"
#include "core/os/NetApi.h"
#include "gui/explorer/ExplorerLogin.h"
#include "gui/explorer/ExplorerTools.h"
#include "gui/explorer/ListPages.h"
#endif
#include "gui/explorer/ExplorerPage.h"
#include "gui/forms/LMForm.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace ostrel::gui {

class TInspectorView;
class TPingChart;
class TPingThread;
class TTheme;

// What the explorer reads with; built by Main.cpp (or a test). Everything may be null or empty:
// the parts that need it then stay off.
struct TExplorerServices {
  TListReaders Readers;
  os::INetApi* NetApi = nullptr; // IPC connections of the login
  os::IIcmpEcho* Icmp = nullptr; // the dashboard's ping
  // The host name of a dotted address by reverse lookup; "" when unknown. Blocks.
  std::function<std::string(const std::string& address)> ReverseName;
  // Whether a host text names this machine (its name or one of its own addresses).
  std::function<bool(const std::string& host)> IsLocalHost;
  // This machine's name as the system reports it.
  std::function<std::string()> LocalName;
  // This machine's address on its main interface ("" while unknown): the host box offers it.
  std::function<std::string()> CurrentIP;
  model::TFormatSettings Format = model::FixedFormatSettings();
  // The tool pages and the dashboard's actions.
  TExplorerTools Tools;
};

// What the explorer uses of the main window.
struct TExplorerOwner {
  model::TPrefs* Prefs = nullptr; // the stored credentials (Creds) with their Activated flags
  // Looks a host up in the device list by dotted address or by name.
  std::function<bool(const std::string& host, model::TNetObject& record)> FindObject;
};

// The Advanced Device Explorer (object name "Twnd_ost_ADE"): a top-level window of its own that
// explores one device. The left menu switches the pages of a stack (no tabs); the header holds the
// host box, the login and a wait indicator shown while a page loads. While a page loads the menu
// and the host box are disabled and SetDevice is ignored.
class TExplorerWindow : public TLMForm {
  Q_OBJECT

public:
  enum TPageIndex : int {
    Dashboard = 0,
    Shares,
    OpenFiles,
    Sessions,
    TerminalSessions,
    Services,
    Processes,
    Software,
    Accounts,
    PortScanner,
    EventLog,
    Wmi,
    Counters,
    Journal,
    PageCount
  };

  TExplorerWindow(TTheme& theme, TExplorerServices services, TExplorerOwner owner,
                  TLMForm* mainForm = nullptr);
  ~TExplorerWindow() override;
  TExplorerWindow(const TExplorerWindow&) = delete;
  TExplorerWindow& operator=(const TExplorerWindow&) = delete;

  // Binds a device (nothing happens while a page loads). A record with neither address nor name
  // leaves the window unbound.
  void SetDevice(const model::TNetObject& value);
  [[nodiscard]] const model::TNetObject& Device() const { return FDevice; }
  [[nodiscard]] const std::string& Host() const { return FHost; }
  // Host for a remote machine, "" for this machine.
  [[nodiscard]] const std::string& PCHost() const { return FPCHost; }
  [[nodiscard]] bool Busy() const;

  // Empties every page.
  void ClearData();
  // Loads the shown page unless it is loaded already (force reloads).
  void RefreshData(bool force);
  // What a menu button does: shows the page and loads it.
  void SelectPage(int index);
  [[nodiscard]] int CurrentPage() const;
  [[nodiscard]] TExplorerPage* Page(int index) const;
  // Puts a tool page in place of its placeholder; the window owns it from now on.
  void SetPage(int index, TExplorerPage* page);

  // The host box: picks the typed or chosen host as Enter or the drop-down does.
  void PickHost(const QString& text);
  // The login box: index of the chosen stored credential, -1 for a typed user name.
  [[nodiscard]] int SelectedCredential() const;
  void Login();
  void Logoff();
  [[nodiscard]] const model::TCred& TypedCredential() const { return FLogin.Typed(); }

  // "Export data...": the proposed file name of the shown page ("" when it exports nothing) and
  // the export itself. The question for the file name is replaceable for tests.
  [[nodiscard]] QString ProposedExportName() const;
  void ExportData();
  using TAskFileName = std::function<QString(const QString& proposed)>;
  void SetAskFileName(TAskFileName ask) { FAskFileName = std::move(ask); }

  // "Refresh" on the dashboard is usable only while no scan runs.
  void SetRefreshEnabled(bool enabled);
  // The stored credentials changed: the login box lists them anew.
  void ReloadCredentials();

  [[nodiscard]] TPingChart* PingChart() const { return FPingChart; }

signals:
  void RemoteShutdownRequested();
  void RemoteExecuteRequested();
  void WakeRequested();
  // "Refresh": rescan the host with every deep query on.
  void RefreshDeviceRequested(const QString& host);
  // A device was bound, or the window became unbound.
  void DeviceBound();

protected:
  void LayoutFailed(const std::exception& error) override;

private:
  // Object name of a page's place in the stack ("00-Dashboard", "01-Shares", ...).
  [[nodiscard]] static QString PageName(int index);
  QWidget* CreateMenu();
  QWidget* CreateHeader();
  QWidget* CreateDashboard();
  void AddMenuButton(int index, const QString& name, const QString& caption);
  void PageBusyChanged();
  void UpdateLoginControls();
  void UpdateActionButtons();
  void PingReported(std::uint64_t generation, std::int32_t roundTripMs);
  [[nodiscard]] TExplorerTarget Target() const;
  // Runs blocking work (network) off the interface thread; the window keeps repainting.
  void RunBlocking(const std::function<void()>& work);

  TTheme& FTheme;
  TExplorerServices FServices;
  TExplorerOwner FOwner;
  model::TNetObject FDevice; // the bound device, a copy
  std::string FHost;         // address or name of every remote call; "" when unbound
  std::string FPCHost;       // FHost for a remote machine, "" for this machine
  TExplorerLogin FLogin;     // FCred: the typed credential and the IPC connections
  bool FBinding = false;
  std::uint64_t FPingGeneration = 0;
  TAskFileName FAskFileName;

  QWidget* FMenu = nullptr; // gbMenu
  QLabel* FMenuCaption = nullptr;
  QButtonGroup* FMenuButtons = nullptr;
  QToolButton* FExport = nullptr;
  QLabel* FHeaderCaption = nullptr; // gbHeader's caption
  QComboBox* FIP = nullptr;         // cbIP
  QComboBox* FLoginBox = nullptr;   // cbLogin
  QLineEdit* FPwd = nullptr;        // ePwd
  QPushButton* FLoginButton = nullptr;
  QPushButton* FLogoffButton = nullptr;
  QProgressBar* FWait = nullptr;    // WaitImage
  QStackedWidget* FPages = nullptr; // CardPanel
  std::array<TExplorerPage*, PageCount> FPageList{};
  TInspectorView* FInspector = nullptr;
  TPingChart* FPingChart = nullptr;
  QWidget* FTools = nullptr; // pTools
  QPushButton* FShutdown = nullptr;
  QPushButton* FExecute = nullptr;
  QPushButton* FWake = nullptr;
  QPushButton* FRefreshDevice = nullptr;
  bool FRefreshEnabled = true;
  QString FPickText; // a host pick waiting for the event loop (Enter and the drop-down both fire)
  std::unique_ptr<TPingThread> FPing;
};

} // namespace ostrel::gui
