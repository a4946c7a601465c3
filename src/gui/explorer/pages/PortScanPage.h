#pragma once

#include "core/explorer/PageTables.h"
#include "core/os/Cancel.h"
#include "core/os/TcpConnector.h"
#include "gui/explorer/pages/PageTask.h"
#include "gui/explorer/pages/ToolPage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace ostrel::gui {

// Probes TCP ports of a host at the same time: one flag per port, true when a connection was
// made. Stops early once `cancel` turns non-zero (unanswered ports read as closed). Raises
// EOstrelError when the host cannot be reached by name.
using TPortProbe = std::function<std::vector<bool>(const std::string& host,
                                                   const std::vector<std::uint16_t>& ports,
                                                   const os::TCancelCounter& cancel)>;

// The probe over a TCP connector: the host is a dotted address or a name resolved to its first
// IPv4 address; each port waits at most timeoutSeconds.
[[nodiscard]] TPortProbe MakePortProbe(os::ITcpConnector& connector, int timeoutSeconds);

// "Port Scanner": probes a range of TCP ports of the device ("Scan", from ePort1 to ePort2) or one
// port ("Check single port..."), lists the open ones as they are found (PSList) with a progress
// bar and Cancel. Ports are probed in blocks at the same time, so Cancel ends a scan within one
// block's time-out.
class TPortScanPage : public TToolPage {
  Q_OBJECT

public:
  // The service name of a port; empty when unknown.
  using TPortName = std::function<std::string(std::uint16_t port)>;
  static constexpr int kBlockSize = 256;

  TPortScanPage(TPortProbe probe, TPortName portName, QWidget* parent = nullptr);

  void Bind(const TExplorerTarget& target) override;
  void Load(bool /*force*/) override {} // scans start only on the user's request
  void Cancel() override;
  [[nodiscard]] QString ExportName() const override { return QStringLiteral("PSList"); }
  bool Export(const QString& fileName, QString& error) const override;

  // Probes the ports from first to last inclusive (nothing when last < first).
  void PortScan(int first, int last);
  [[nodiscard]] const std::vector<explorer::TOpenPort>& OpenPorts() const { return FOpen; }
  [[nodiscard]] QTreeWidget& List() const { return *FList; }
  [[nodiscard]] QProgressBar& Progress() const { return *FProgress; }

private:
  void AddOpen(const std::vector<explorer::TOpenPort>& ports);
  void CheckSinglePort();

  TPortProbe FProbe;
  TPortName FPortName;
  QWidget* FPanel = nullptr;
  QSpinBox* FFrom = nullptr;
  QSpinBox* FTo = nullptr;
  QTreeWidget* FList = nullptr;
  QProgressBar* FProgress = nullptr;
  QPushButton* FCancel = nullptr;
  std::vector<explorer::TOpenPort> FOpen;
  TPageTask FTask{this};
};

} // namespace ostrel::gui
