#include "core/model/DeviceColumn.h"
#include "core/refdata/ReferenceTables.h"
#include "core/scan/SystemHostProbes.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/main/MainWindow.h"
#include "gui/support/QtPrinters.h"
#include "gui/widgets/Theme.h"
#include "platform/linux/ProbeBackends.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace ostrel::gui {
namespace {

// A private lab: a bridge namespace, the scanner and two hosts in 10.213.9.0/24, no route out.
class TLab {
public:
  TLab() : FPrefix("ostgui" + std::to_string(getpid())) {}
  ~TLab() { Remove(); }
  TLab(const TLab&) = delete;
  TLab& operator=(const TLab&) = delete;

  // False when namespaces cannot be made here (not root, no ip tool, no permission).
  bool Build() {
    if (geteuid() != 0 || std::system("ip -V >/dev/null 2>&1") != 0) {
      return false;
    }
    const std::string lan = FPrefix + "lan";
    bool ok = Run("ip netns add " + lan) && Run("ip -n " + lan + " link add br0 type bridge") &&
              Run("ip -n " + lan + " link set br0 up");
    ok = ok && Attach(Scanner(), "10.213.9.2", 0) && Attach(FPrefix + "h1", "10.213.9.11", 1) &&
         Attach(FPrefix + "h2", "10.213.9.14", 2);
    return ok;
  }
  [[nodiscard]] std::string Scanner() const { return FPrefix + "scan"; }

private:
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  bool Attach(const std::string& ns, const std::string& address, int index) {
    const std::string port =
        FPrefix.substr(FPrefix.size() > 8 ? FPrefix.size() - 8 : 0) + std::to_string(index);
    const std::string lan = FPrefix + "lan";
    return Run("ip netns add " + ns) &&
           Run("ip link add " + port + "a type veth peer name " + port + "b") &&
           Run("ip link set " + port + "a netns " + lan) &&
           Run("ip link set " + port + "b netns " + ns) &&
           Run("ip -n " + lan + " link set " + port + "a master br0 up") &&
           Run("ip -n " + ns + " addr add " + address + "/24 dev " + port + "b") &&
           Run("ip -n " + ns + " link set " + port + "b up") &&
           Run("ip -n " + ns + " link set lo up");
  }
  void Remove() {
    for (const char* suffix : {"scan", "h1", "h2", "lan"}) {
      Run("ip netns del " + FPrefix + suffix);
    }
  }
  std::string FPrefix;
};

// Runs inside the scanner namespace, started by RangeScanInTheLabFillsTheGrid.
TEST(LabScanTest, ScanInsideTheScannerNamespace) {
  if (std::getenv("OSTREL_GUI_LAB_CHILD") == nullptr) {
    GTEST_SKIP() << "runs only inside the lab namespace";
  }
  const refdata::TReferenceTables tables;
  const platform::linux_os::TProbeBackends backends = platform::linux_os::MakeProbeBackends();
  scan::TSystemHostProbes probes(scan::TProbeServices{
      *backends.Icmp, *backends.NodeStatus, *backends.Resolver, *backends.TcpConnector,
      *backends.ArpRequester, *backends.ArpCache, *backends.LocalAdapters, &tables});
  TTheme theme;
  TMainWindow window(theme, TMainServices{&probes, nullptr, {}});
  window.Prefs().PingTimeout = 300;
  window.Prefs().Extra = false;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.findChild<QLineEdit*>("eIP1")->setText("10.213.9.10");
  window.findChild<QLineEdit*>("eIP2")->setText("10.213.9.15");
  window.Action("acIPRange")->trigger();
  QStringList addresses;
  for (int row = 0; row < window.DeviceModel().rowCount(); ++row) {
    addresses << window.DeviceModel()
                     .index(row, model::ColumnIndex(model::TDeviceColumn::IPv4Address))
                     .data()
                     .toString();
    EXPECT_TRUE(window.DeviceModel()
                    .index(row, model::ColumnIndex(model::TDeviceColumn::ResponseTime))
                    .data()
                    .toString()
                    .startsWith("ICMP: "));
  }
  EXPECT_EQ(addresses, (QStringList{"10.213.9.11", "10.213.9.14"}));
}

TEST(LabScanTest, RangeScanInTheLabFillsTheGrid) {
  if (std::getenv("OSTREL_GUI_LAB_CHILD") != nullptr) {
    GTEST_SKIP() << "the child runs only the scan";
  }
  TLab lab;
  if (!lab.Build()) {
    GTEST_SKIP() << "network namespaces cannot be made here (needs root and iproute2)";
  }
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  const std::string command = "timeout 60 ip netns exec " + lab.Scanner() +
                              " env OSTREL_GUI_LAB_CHILD=1 QT_QPA_PLATFORM=offscreen " +
                              std::string(self) +
                              " --gtest_filter=LabScanTest.ScanInsideTheScannerNamespace";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace
} // namespace ostrel::gui
