#include "gui/explorer/pages/PortScanPage.h"

#include "core/Error.h"
#include "gui/explorer/PageTestSupport.h"
#include "gui/support/ModalHelper.h"
#include "platform/linux/LinuxTcpConnector.h"

#include <QInputDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ostrel::gui {
namespace {

using test::WaitIdle;

std::string PortName(std::uint16_t port) {
  return port == 80 ? "HTTP" : "";
}

// A port of 127.0.0.1 with a listener, and the next one without.
class TPortScanLoopbackTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
    FOpen = FServer.serverPort();
    FPage.Bind({"127.0.0.1", "127.0.0.1", "", {}});
  }

  platform::linux_os::TLinuxTcpConnector FConnector;
  QTcpServer FServer;
  std::uint16_t FOpen = 0;
  TPortScanPage FPage{MakePortProbe(FConnector, 2), [](std::uint16_t port) {
                        return port == 80 ? std::string("HTTP") : std::string("Test service");
                      }};
};

TEST_F(TPortScanLoopbackTest, ScanListsOnlyTheOpenPorts) {
  const int first = std::max(1, FOpen - 5);
  FPage.PortScan(first, FOpen + 5);
  EXPECT_EQ(FPage.Status(), "Performing port scan...please wait");
  EXPECT_TRUE(FPage.Progress().isVisible() || !FPage.isVisible());
  ASSERT_TRUE(WaitIdle(FPage));
  ASSERT_EQ(FPage.List().topLevelItemCount(), 1);
  const QTreeWidgetItem* row = FPage.List().topLevelItem(0);
  EXPECT_EQ(row->text(0), QString::number(FOpen));
  EXPECT_EQ(row->text(1), "TCP");
  EXPECT_EQ(row->text(2), "Opened");
  EXPECT_EQ(row->text(3), "Test service");
  EXPECT_EQ(FPage.Status(), "1 item(s)");
  EXPECT_EQ(FPage.Progress().value(), FOpen + 5 - first + 1);

  test::TTempFile file("PSList.csv");
  QString error;
  ASSERT_TRUE(FPage.Export(file.Name(), error));
  EXPECT_EQ(file.Text(), "Port;Type;Status;Description\r\n" + std::to_string(FOpen) +
                             ";TCP;Opened;Test service\r\n");
}

TEST_F(TPortScanLoopbackTest, CheckSinglePortAsksForThePort) {
  test::AnswerNextModal([this](QWidget* modal) {
    auto* input = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(input, nullptr);
    input->setTextValue(QString::number(FOpen));
    input->accept();
  });
  FPage.findChild<QPushButton*>("bPortCheck")->click();
  ASSERT_TRUE(WaitIdle(FPage));
  ASSERT_EQ(FPage.OpenPorts().size(), 1U);
  EXPECT_EQ(FPage.OpenPorts()[0].Port, FOpen);
}

TEST_F(TPortScanLoopbackTest, SinglePortThatIsNotANumberProbesNothing) {
  test::AnswerNextModal([](QWidget* modal) {
    auto* input = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(input, nullptr);
    input->setTextValue("http");
    input->accept();
  });
  FPage.findChild<QPushButton*>("bPortCheck")->click();
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FPage.Status(), "0 item(s)");
}

// Counts probed ports; blocks each call until cancelled (bounded) when Hang is set.
struct TProbeLog {
  std::atomic<int> Calls{0};
  std::atomic<int> Ports{0};
  bool Hang = false;
  bool Fail = false;
};

TPortProbe LoggingProbe(TProbeLog& log) {
  return [&log](const std::string& /*host*/, const std::vector<std::uint16_t>& ports,
                const os::TCancelCounter& cancel) {
    ++log.Calls;
    log.Ports += static_cast<int>(ports.size());
    if (log.Fail)
      throw EOstrelError("Cannot find the address of nowhere.invalid");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (log.Hang && !os::IsCancelled(&cancel) && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<bool> open(ports.size(), false);
    open[0] = true; // the first port of each block
    return open;
  };
}

TEST(TPortScanPageTest, EndBelowStartProbesNothing) {
  TProbeLog log;
  TPortScanPage page(LoggingProbe(log), PortName);
  page.Bind(test::RemoteTarget());
  page.PortScan(100, 99);
  ASSERT_TRUE(WaitIdle(page));
  EXPECT_EQ(log.Calls.load(), 0);
  EXPECT_EQ(page.Status(), "0 item(s)");
}

TEST(TPortScanPageTest, RangeIsProbedInBlocksAndNamesComeFromThePortTable) {
  TProbeLog log;
  TPortScanPage page(LoggingProbe(log), PortName);
  page.Bind(test::RemoteTarget());
  page.PortScan(80, 80 + TPortScanPage::kBlockSize); // one full block and one port
  ASSERT_TRUE(WaitIdle(page));
  EXPECT_EQ(log.Calls.load(), 2);
  EXPECT_EQ(log.Ports.load(), TPortScanPage::kBlockSize + 1);
  ASSERT_EQ(page.OpenPorts().size(), 2U);
  EXPECT_EQ(page.OpenPorts()[0].Description, "HTTP");
  EXPECT_EQ(page.Status(), "2 item(s)");
}

TEST(TPortScanPageTest, CancelEndsAWholeRangeScanPromptlyAndKeepsFoundPorts) {
  TProbeLog log;
  log.Hang = true;
  TPortScanPage page(LoggingProbe(log), PortName);
  page.Bind(test::RemoteTarget());
  page.PortScan(1, 65535);
  ASSERT_TRUE(QTest::qWaitFor([&log] { return log.Calls.load() == 1; }, 5000));
  page.findChild<QPushButton*>("bCancel")->click();
  ASSERT_TRUE(WaitIdle(page, 5000));
  EXPECT_EQ(log.Calls.load(), 1);
  EXPECT_EQ(page.OpenPorts().size(), 1U); // the block under way still reports
  EXPECT_EQ(page.Status(), "1 item(s)");
}

TEST(TPortScanPageTest, UnreachableHostSaysWhy) {
  TProbeLog log;
  log.Fail = true;
  TPortScanPage page(LoggingProbe(log), PortName);
  page.Bind(test::RemoteTarget("nowhere.invalid"));
  page.PortScan(1, 10);
  ASSERT_TRUE(WaitIdle(page));
  EXPECT_EQ(page.Status(), "Cannot find the address of nowhere.invalid");
}

} // namespace
} // namespace ostrel::gui
