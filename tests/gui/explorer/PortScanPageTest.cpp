#include "gui/explorer/pages/PortScanPage.h"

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

explorer::TPortScanOptions Options(int timeoutSeconds, int inFlight) {
  return {timeoutSeconds, inFlight, PortName};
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
  TPortScanPage FPage{FConnector, {2, 50, [](std::uint16_t port) {
                                     return port == 80 ? std::string("HTTP")
                                                       : std::string("Test service");
                                   }}};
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

// Counts the ports asked for; the first port of each chunk is open. With Hang set each call
// waits (bounded) until the scan is cancelled.
class TFakeConnector : public os::ITcpConnector {
public:
  std::atomic<int> Calls{0};
  std::atomic<int> Ports{0};
  bool Hang = false;

  bool Connect(net::TIPv4 /*address*/, std::uint16_t /*port*/, int /*timeoutSeconds*/) override {
    return false;
  }
  std::vector<bool> ConnectAll(net::TIPv4 /*address*/, const std::vector<std::uint16_t>& ports,
                               int /*timeoutSeconds*/,
                               const std::atomic<std::int64_t>* cancel) override {
    ++Calls;
    Ports += static_cast<int>(ports.size());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Hang && !os::IsCancelled(cancel) && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<bool> open(ports.size(), false);
    open[0] = true;
    return open;
  }
};

TEST(TPortScanPageTest, EndBelowStartProbesNothing) {
  TFakeConnector connector;
  TPortScanPage page(connector, Options(5, 50));
  page.Bind(test::RemoteTarget());
  page.PortScan(100, 99);
  ASSERT_TRUE(WaitIdle(page));
  EXPECT_EQ(connector.Calls.load(), 0);
  EXPECT_EQ(page.Status(), "0 item(s)");
}

TEST(TPortScanPageTest, RangeIsProbedInChunksAndNamesComeFromThePortTable) {
  TFakeConnector connector;
  TPortScanPage page(connector, Options(5, 50));
  page.Bind(test::RemoteTarget());
  constexpr int kChunk = static_cast<int>(explorer::kPortScanChunk);
  page.PortScan(80, 80 + kChunk); // one full chunk and one port
  ASSERT_TRUE(WaitIdle(page));
  EXPECT_EQ(connector.Calls.load(), 2);
  EXPECT_EQ(connector.Ports.load(), kChunk + 1);
  ASSERT_EQ(page.OpenPorts().size(), 2U);
  EXPECT_EQ(page.OpenPorts()[0].Description, "HTTP");
  EXPECT_EQ(page.List().topLevelItem(0)->text(3), "HTTP");
  EXPECT_EQ(page.Status(), "2 item(s)");
  EXPECT_EQ(page.Progress().value(), kChunk + 1);
}

TEST(TPortScanPageTest, CancelEndsAWholeRangeScanPromptlyAndKeepsFoundPorts) {
  TFakeConnector connector;
  connector.Hang = true;
  TPortScanPage page(connector, Options(5, 50));
  page.Bind(test::RemoteTarget());
  page.PortScan(1, 65535);
  ASSERT_TRUE(QTest::qWaitFor([&connector] { return connector.Calls.load() == 1; }, 5000));
  page.findChild<QPushButton*>("bCancel")->click();
  ASSERT_TRUE(WaitIdle(page, 5000));
  EXPECT_EQ(connector.Calls.load(), 1);
  EXPECT_EQ(page.OpenPorts().size(), 1U); // the chunk under way still reports
  EXPECT_EQ(page.Status(), "1 item(s)");
}

TEST(TPortScanPageTest, HostWithoutAnAddressSaysWhy) {
  TFakeConnector connector;
  TPortScanPage page(connector, Options(5, 50),
                     [](const std::string&) { return std::optional<net::TIPv4>(); });
  page.Bind(test::RemoteTarget("nowhere.invalid"));
  page.PortScan(1, 10);
  ASSERT_TRUE(WaitIdle(page));
  EXPECT_EQ(connector.Calls.load(), 0);
  EXPECT_EQ(page.Status(), "Cannot find the address of nowhere.invalid");
}

} // namespace
} // namespace ostrel::gui
