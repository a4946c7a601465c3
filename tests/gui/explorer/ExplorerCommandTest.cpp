#include "core/remote/FakeDeepServices.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/explorer/ExplorerFakes.h"
#include "gui/explorer/ExplorerWindow.h"
#include "gui/main/MainWindow.h"
#include "gui/support/FakeHostProbes.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

TExplorerWindow* Explorer() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TExplorerWindow*>(widget))
      return window;
  return nullptr;
}

TEST(ExplorerCommandTest, OpensFromTheToolsAndTheListAndFollowsRescans) {
  TTheme theme;
  theme.Apply(TThemeKind::Light);
  test::TFakeHostProbes probes({net::TIPv4::FromOctets(10, 0, 0, 6).Value});
  test::TFakeShareReader shares;
  remote::test::TCallLog log;
  remote::test::TFakeNetApi netApi(log);
  netApi.Passwords = {{"admin", "secret"}};
  TExplorerServices explorer;
  explorer.Readers.Shares = &shares;
  explorer.NetApi = &netApi;
  TMainServices services{&probes, nullptr, {}};
  services.Explorer = &explorer;
  auto owner = std::make_unique<TMainWindow>(theme, std::move(services));
  TMainWindow& window = *owner;
  window.Prefs().Creds = {{true, "admin", "secret", "", false}};
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const char* address : {"10.0.0.5", "10.0.0.6"}) {
    model::TNetObject record;
    record.IPv4Address = address;
    record.IPv4 = net::StrToIPv4(address);
    std::int64_t count = 0;
    window.Devices().AddDevice(-1, record, false, count);
  }
  window.DeviceModel().Refresh();

  ASSERT_TRUE(window.Action("acADE")->isEnabled());
  window.Action("acADE")->trigger(); // the ribbon's command only shows the window
  TExplorerWindow* explorerWindow = Explorer();
  ASSERT_NE(explorerWindow, nullptr);
  EXPECT_TRUE(explorerWindow->isVisible());
  EXPECT_TRUE(explorerWindow->Host().empty());
  EXPECT_EQ(explorerWindow->parentWidget(), nullptr); // its own taskbar entry

  auto* tree = window.findChild<QTreeView*>("Tree");
  tree->setCurrentIndex(window.DeviceModel().index(1, 1));
  window.Action("acADEContext")->trigger();
  EXPECT_EQ(Explorer(), explorerWindow); // one window for the whole run
  EXPECT_EQ(explorerWindow->Host(), "10.0.0.6");
  EXPECT_TRUE(explorerWindow->Device().Name.empty());

  explorerWindow->SelectPage(TExplorerWindow::Shares);
  QTRY_VERIFY_WITH_TIMEOUT(!explorerWindow->Busy(), 5000);
  ASSERT_EQ(shares.Hosts().size(), 1U);
  // "Refresh" rescans the host; the merged record binds the window anew.
  auto* refresh = explorerWindow->findChild<QPushButton*>("gbRefreshDevice");
  ASSERT_TRUE(refresh->isEnabled());
  refresh->click();
  QTRY_COMPARE_WITH_TIMEOUT(explorerWindow->Device().Name, std::string("HOST-6"), 5000);
  EXPECT_EQ(explorerWindow->CurrentPage(), TExplorerWindow::Dashboard);
  explorerWindow->SelectPage(TExplorerWindow::Shares);
  QTRY_VERIFY_WITH_TIMEOUT(!explorerWindow->Busy(), 5000);
  EXPECT_EQ(shares.Hosts().size(), 2U);

  // The program ends: the explorer lets go of its login while the settings still exist.
  EXPECT_TRUE(window.Prefs().Creds[0].Activated);
  owner.reset();
  EXPECT_EQ(log.Entries().back(), "UseDel 10.0.0.6");
}

} // namespace
} // namespace ostrel::gui
