#include "gui/main/MainWindow.h"
#include "gui/network/IPRangeDialog.h"
#include "gui/network/InterfaceDialog.h"
#include "gui/network/NetworkController.h"
#include "gui/network/TrafficChart.h"
#include "gui/support/FakeHostProbes.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/PlainText.h"
#include "gui/widgets/Theme.h"
#include "support/NetworkFakes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

using discovery::testing::TFakeNetworkSource;
using discovery::testing::TwoAdapterSnapshot;

TEST(IPRangeDialogTest, ListsAndTheRangeOfTheFocusedRow) {
  TFakeNetworkSource source(TwoAdapterSnapshot());
  discovery::TNetworkConfiguration config(source);
  TIPRangeDialog dialog(config);
  dialog.Fill();
  EXPECT_EQ(dialog.objectName(), "Tdlg_ost_IntfList");
  EXPECT_EQ(dialog.windowTitle(), "Detect IPv4 range");
  EXPECT_EQ(dialog.Tabs()->tabText(0), " Interfaces (2) ");
  EXPECT_EQ(dialog.Tabs()->tabText(1), " Servers (3) ");
  EXPECT_EQ(dialog.Tabs()->tabText(2), " ARP Table (2) ");
  auto* ok = dialog.findChild<QPushButton*>("bOK");
  auto* properties = dialog.findChild<QPushButton*>("bProps");
  EXPECT_FALSE(ok->isEnabled()) << "no row chosen yet";
  EXPECT_FALSE(dialog.Range().has_value());

  QTreeWidget* interfaces = dialog.Tree(TIPRangeDialog::kInterfacesTab);
  EXPECT_EQ(interfaces->headerItem()->text(5), "Type");
  ASSERT_EQ(interfaces->topLevelItemCount(), 2);
  EXPECT_TRUE(interfaces->topLevelItem(0)->font(0).bold()) << "the current interface";
  EXPECT_FALSE(interfaces->topLevelItem(1)->font(0).bold());
  EXPECT_EQ(interfaces->topLevelItem(1)->text(1), "0.0.0.0");
  interfaces->setCurrentItem(interfaces->topLevelItem(0));
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_TRUE(properties->isEnabled());
  EXPECT_EQ(dialog.Range(), std::make_pair(QString("10.1.2.129"), QString("10.1.2.254")));

  dialog.findChild<QPushButton*>("bCopy")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "10.1.2.200");

  dialog.Tabs()->setCurrentIndex(TIPRangeDialog::kServersTab);
  EXPECT_TRUE(properties->isHidden()) << "only the interfaces tab has properties";
  EXPECT_FALSE(ok->isEnabled()) << "the servers tab has no focused row yet";
  QTreeWidget* servers = dialog.Tree(TIPRangeDialog::kServersTab);
  servers->setCurrentItem(servers->topLevelItem(1));
  EXPECT_EQ(servers->currentItem()->text(0), "DNS");
  EXPECT_EQ(dialog.Range(), std::make_pair(QString("10.1.2.1"), QString("10.1.2.254")));
}

TEST(IPRangeDialogTest, OkWritesTheRangeCancelKeepsNothing) {
  TFakeNetworkSource source(TwoAdapterSnapshot());
  discovery::TNetworkConfiguration config(source);
  test::AnswerNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<TIPRangeDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->Tabs()->setCurrentIndex(TIPRangeDialog::kARPTab);
    QTreeWidget* arp = dialog->Tree(TIPRangeDialog::kARPTab);
    arp->setCurrentItem(arp->topLevelItem(1));
    dialog->findChild<QPushButton*>("bOK")->click();
  });
  EXPECT_EQ(ShowIPRangeDialog(config, nullptr),
            std::make_pair(QString("10.1.2.1"), QString("10.1.2.254")));
  test::AnswerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>("bCancel")->click(); });
  EXPECT_FALSE(ShowIPRangeDialog(config, nullptr).has_value());
}

TEST(InterfaceDialogTest, EveryPropertyInOrder) {
  const auto picture = discovery::BuildNetworkPicture(TwoAdapterSnapshot());
  TInterfaceDialog dialog(picture.Adapters[0]);
  EXPECT_EQ(dialog.objectName(), "Tdlg_ost_Intf");
  EXPECT_EQ(dialog.windowTitle(), "eth0");
  auto* list = dialog.findChild<QTreeWidget*>("lvProps");
  ASSERT_NE(list, nullptr);
  const std::vector<std::pair<QString, QString>> expected = {
      {"Description", "eth0 (e1000e)"},
      {"Alias", "eth0"},
      {"MAC Address", "00:1A:2B:3C:4D:5E"},
      {"MTU", "1500"},
      {"Link speed", "1000 Mbps"},
      {"Type", "Ethernet"},
      {"DNS connection suffix", "corp.example"},
      {"DHCP Enabled", "True"},
      {"IPv4", "10.1.2.200,10.1.2.201"},
      {"IPv4 Mask", "255.255.255.128,255.255.255.128"},
      {"IPv4 DHCP Servers", "10.1.2.1"},
      {"IPv4 Default Gateway", "10.1.2.1"},
      {"IPv4 DNS Servers", "10.1.2.1"},
      {"IPv4 WINS Servers", ""},
      {"IPv6", "FD00:0:0:0:0:0:0:40"},
      {"IPv6 DHCP Servers", ""},
      {"IPv6 Default Gateway", "FE80:0:0:0:0:0:0:1"},
      {"IPv6 DNS Servers", ""},
      {"IPv6 WINS Servers", ""},
  };
  ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(list->topLevelItem(row)->text(0), expected[static_cast<std::size_t>(row)].first);
    EXPECT_EQ(list->topLevelItem(row)->text(1), expected[static_cast<std::size_t>(row)].second);
  }
  EXPECT_EQ(TInterfaceDialog::PropertyRows(picture.Adapters[1])[7].second, "Unknown");
}

class NetworkControllerTest : public testing::Test {
protected:
  void Open(os::TOsNetworkSnapshot snapshot) {
    FSource = std::make_unique<TFakeNetworkSource>(std::move(snapshot));
    TMainServices services{&FProbes, nullptr, {}};
    services.Network = FSource.get();
    FWindow = std::make_unique<TMainWindow>(FTheme, std::move(services));
    FController = FWindow->Network();
    ASSERT_NE(FController, nullptr);
    QSignalSpy updated(FController, &TNetworkController::InterfacesUpdated);
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    ASSERT_TRUE(updated.wait(5000)) << "the deferred start reads the interfaces";
    // The tests tick by hand: the monitor's own ticks (and one already queued) are taken away.
    EXPECT_FALSE(FController->Monitor().Suspended()) << "the traffic monitor runs";
    FController->Stop();
    QTest::qWait(50);
    FController->Chart()->Reset();
  }
  void Refresh(int index) {
    QSignalSpy updated(FController, &TNetworkController::InterfacesUpdated);
    FController->RefreshInterfaces(index);
    ASSERT_TRUE(updated.wait(5000));
  }
  void TearDown() override {
    if (FWindow) {
      FWindow->hide();
      FWindow.reset();
    }
  }
  QLabel* Label(const char* name) const { return FWindow->findChild<QLabel*>(name); }
  QToolButton* Button(const char* name) const { return FWindow->findChild<QToolButton*>(name); }

  TTheme FTheme;
  test::TFakeHostProbes FProbes;
  std::unique_ptr<TFakeNetworkSource> FSource;
  std::unique_ptr<TMainWindow> FWindow;
  TNetworkController* FController = nullptr;
};

TEST_F(NetworkControllerTest, DeferredStartShowsTheCurrentInterface) {
  Open(TwoAdapterSnapshot());
  EXPECT_EQ(Label("gbIP")->text(), "10.1.2.200");
  EXPECT_EQ(Label("gbIP")->toolTip(), PlainToolTip("eth0")) << "shown as plain text";
  EXPECT_TRUE(FWindow->Action("acDetectRange")->isEnabled());
  EXPECT_FALSE(FWindow->findChild<TCollapsiblePanel*>("pChart")->isHidden());
  EXPECT_EQ(Button("gbIntf")->text(), "eth0");
  EXPECT_EQ(Button("gbAlias")->text(), "eth0");
  EXPECT_EQ(Label("gbMS")->text(), "Max speed: 1000 Mbps");
  const QList<QAction*> items = FController->InterfaceMenu()->actions();
  ASSERT_EQ(items.size(), 1) << "wlan0 is down and has no address";
  EXPECT_EQ(items[0]->text(), "eth0");
  EXPECT_TRUE(items[0]->font().bold()) << "the default item";
  EXPECT_EQ(FController->ShownPosition(), 0);
}

TEST_F(NetworkControllerTest, DetectButtonWritesTheRangeIntoTheBoxes) {
  Open(TwoAdapterSnapshot());
  test::AnswerNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<TIPRangeDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTreeWidget* interfaces = dialog->Tree(TIPRangeDialog::kInterfacesTab);
    interfaces->setCurrentItem(interfaces->topLevelItem(0));
    dialog->accept();
  });
  FWindow->Action("acDetectRange")->trigger();
  EXPECT_EQ(FWindow->findChild<QLineEdit*>("eIP1")->text(), "10.1.2.129");
  EXPECT_EQ(FWindow->findChild<QLineEdit*>("eIP2")->text(), "10.1.2.254");
}

TEST_F(NetworkControllerTest, ChartTicksFromTheCountersAndRestartsForAnotherInterface) {
  Open(TwoAdapterSnapshot());
  TTrafficChart* chart = FController->Chart();
  ASSERT_EQ(chart->DownloadPoints().size(), 240);
  FSource->SetTraffic(2, {1000000, 2000});
  FController->TickNow(); // primes the counters after the reset
  EXPECT_EQ(chart->Series().Download().back(), 0.0);
  EXPECT_EQ(Label("gbD")->text(), "Download: 976.56 KB");
  QTest::qWait(50);
  FSource->SetTraffic(2, {1000000 + 500000, 2000});
  FController->TickNow();
  const QList<QPointF> points = chart->DownloadPoints();
  ASSERT_EQ(points.size(), 240);
  EXPECT_GT(points[239].y(), 0.0);
  EXPECT_EQ(points[238].y(), points[239].y()) << "the newest value stands in the last two";
  EXPECT_EQ(points[237].y(), 0.0);
  EXPECT_EQ(points[0].x(), 0.0);
  EXPECT_EQ(points[239].x(), 239.0);
  EXPECT_TRUE(Label("lDown")->text().startsWith("Download - "))
      << Label("lDown")->text().toStdString();
  EXPECT_EQ(Label("lUp")->text(), "Upload - 0.00 kB");

  // The same adapter again changes nothing; a rebuild that picks another name restarts.
  Refresh(0);
  EXPECT_GT(chart->Series().Download().back(), 0.0);
  auto renamed = TwoAdapterSnapshot();
  renamed.Links[1].Name = "eth9";
  FSource->Set(renamed);
  Refresh(-1);
  EXPECT_EQ(Button("gbIntf")->text(), "eth9");
  EXPECT_EQ(chart->Series().Tag(), -1) << "a new interface starts a new chart";
  EXPECT_EQ(chart->Series().Download().back(), 0.0);
}

TEST_F(NetworkControllerTest, IdleChartIsNotRedrawn) {
  Open(TwoAdapterSnapshot());
  TTrafficChart* chart = FController->Chart();
  FSource->SetTraffic(2, {100, 100});
  FController->TickNow();
  const int redraws = chart->Redraws();
  for (int tick = 0; tick < 5; ++tick)
    FController->TickNow();
  EXPECT_EQ(chart->Redraws(), redraws);
}

TEST_F(NetworkControllerTest, AMachineThatStartsOfflineFillsTheMenuLater) {
  Open({});
  EXPECT_EQ(Label("gbIP")->text(), "");
  EXPECT_TRUE(FController->InterfaceMenu()->actions().isEmpty());
  EXPECT_EQ(FController->ShownPosition(), -1);
  FSource->Set(TwoAdapterSnapshot()); // the cable is plugged in
  Refresh(-1);
  EXPECT_EQ(Label("gbIP")->text(), "10.1.2.200");
  EXPECT_EQ(FController->InterfaceMenu()->actions().size(), 1);
  EXPECT_EQ(Button("gbIntf")->text(), "eth0");
}

TEST_F(NetworkControllerTest, LargeRangesAskFirst) {
  Open(TwoAdapterSnapshot());
  EXPECT_TRUE(FController->ConfirmRangeSize(65536)) << "a /16 is fine";
  bool asked = false;
  test::AnswerNextModal([&asked](QWidget* modal) {
    asked = true;
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains("65537 addresses")) << box->text().toStdString();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(FController->ConfirmRangeSize(65537));
  EXPECT_TRUE(asked);
}

} // namespace
} // namespace ostrel::gui
