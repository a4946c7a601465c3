#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace ostrel::gui {

// The device a page works on, as the explorer window bound it.
struct TExplorerTarget {
  std::string Host;        // address or name every remote call uses; never empty once bound
  std::string PCHost;      // Host for a remote machine, empty for this machine
  std::string MachineName; // the device's computer name, may be empty
  // WMI logons to try after the current user's own, in order (user, password).
  std::vector<std::pair<std::string, std::string>> WmiLogons;
};

// One page of the device explorer. The window owns the pages, shows one at a time, binds every
// page to the device, asks the shown page to load, and exports it. A page does its remote work
// off the interface thread and tells the window while it is busy, so the window can block the
// menu and the host box meanwhile.
class TExplorerPage : public QWidget {
  Q_OBJECT

public:
  using QWidget::QWidget;

  // A new device (or none): forget what was loaded and empty the page.
  virtual void Bind(const TExplorerTarget& target) = 0;
  // Loads the page for the bound device unless it is loaded already and `force` is false. Pages
  // that load only on the user's request (port scan, WMI console) ignore this.
  virtual void Load(bool force) = 0;
  [[nodiscard]] virtual bool IsBusy() const = 0;
  // Asks a running load to stop; the page ends it soon and keeps what it read.
  virtual void Cancel() = 0;
  // The name of the page's list in proposed export file names ("ShareList", ...); empty when the
  // page exports nothing.
  [[nodiscard]] virtual QString ExportName() const = 0;
  // The page as semicolon-separated lines, captions first. False with a message on failure.
  virtual bool Export(const QString& fileName, QString& error) const = 0;

signals:
  void BusyChanged(bool busy);
  void StatusChanged(const QString& text);
};

} // namespace ostrel::gui
