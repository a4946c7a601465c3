#pragma once

#include "core/explorer/PageTables.h"
#include "core/explorer/PortScan.h"
#include "core/net/IPv4.h"
#include "core/os/Cancel.h"
#include "core/os/TcpConnector.h"
#include "gui/explorer/pages/ToolPage.h"
#include "gui/main/BackgroundTask.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace ostrel::gui {

// The IPv4 address of a host text: a dotted address as it is, a name by the system resolver
// (its first IPv4 address); none when the name has none.
using THostResolver = std::function<std::optional<net::TIPv4>(const std::string& host)>;
[[nodiscard]] std::optional<net::TIPv4> ResolveHostIPv4(const std::string& host);

// "Port Scanner": probes a range of TCP ports of the device ("Scan", from ePort1 to ePort2) or one
// port ("Check single port..."), lists the open ones as they are found (PSList) with a progress
// bar and Cancel. The ports of a batch are probed at the same time, so Cancel ends a scan within
// one batch's time-out.
class TPortScanPage : public TToolPage {
  Q_OBJECT

public:
  // `connector` must outlive the page; `options` give the time-out, the ports probed at once
  // and the ports' names.
  TPortScanPage(os::ITcpConnector& connector, explorer::TPortScanOptions options,
                THostResolver resolve = ResolveHostIPv4, QWidget* parent = nullptr);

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

  os::ITcpConnector& FConnector;
  explorer::TPortScanOptions FOptions;
  THostResolver FResolve;
  QWidget* FPanel = nullptr;
  QSpinBox* FFrom = nullptr;
  QSpinBox* FTo = nullptr;
  QTreeWidget* FList = nullptr;
  QProgressBar* FProgress = nullptr;
  QPushButton* FCancel = nullptr;
  std::vector<explorer::TOpenPort> FOpen;
  TBackgroundTask FTask{this};
};

} // namespace ostrel::gui
