#pragma once

#include "gui/explorer/ExplorerWindow.h"
#include "gui/main/WindowContext.h"

#include <QObject>

#include <memory>

namespace ostrel::gui {

class TTheme;

// The "Advanced Device Explorer..." commands: makes the explorer window on first use (it lives
// as long as the controller), shows it, binds it to a device, re-binds it when a scan merged a
// fresh record of its device or the settings changed, and runs its "Refresh" as a scan of the
// one host with every deep query on.
class TExplorerController : public QObject {
  Q_OBJECT

public:
  using TWindow = TWindowContext;

  TExplorerController(TWindow window, TTheme& theme, TExplorerServices services, TLMForm* mainForm,
                      QObject* parent = nullptr);
  ~TExplorerController() override;
  TExplorerController(const TExplorerController&) = delete;
  TExplorerController& operator=(const TExplorerController&) = delete;

  // Shows the window; binds device when given.
  void Open(const model::TNetObject* device);
  // A scan merged record into the device list.
  void DeviceMerged(const model::TNetObject& record);
  // The preferences were accepted: the same device is bound anew with the new credentials.
  void PrefsChanged();
  // The enabling rules: the dashboard's "Refresh" only while no scan runs.
  void SetScanning(bool scanning);
  // Null until first opened.
  [[nodiscard]] TExplorerWindow* Window() const { return FExplorer.get(); }

signals:
  // The window was just made: the tool pages and dashboard actions attach themselves here.
  void WindowCreated(TExplorerWindow* window);

private:
  void RefreshDevice(const QString& host);

  TWindow FWindow;
  TTheme& FTheme;
  TExplorerServices FServices;
  TLMForm* FMainForm;
  bool FScanning = false;
  std::unique_ptr<TExplorerWindow> FExplorer;
};

} // namespace ostrel::gui
