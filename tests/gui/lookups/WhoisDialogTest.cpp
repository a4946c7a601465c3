#include "gui/lookups/WhoisDialog.h"
#include "gui/support/QtPrinters.h"
#include "platform/linux/LinuxStreamExchange.h"
#include "support/LoopbackTcpServer.h"

#include <QCheckBox>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

using ostrel::test::TLoopbackTcpServer;

lookup::TWhoisQueryFunction RealClient() {
  return [](const lookup::TWhoisEndpoint& server, const std::string& query) {
    lookup::TWhoisLimits limits;
    limits.ReadTimeout = std::chrono::milliseconds(500);
    platform::linux_os::TLinuxStreamExchange exchange;
    return lookup::QueryWhois(exchange, server, query, limits);
  };
}

TEST(WhoisDialogTest, SearchesEveryEntryAtOnceAndShowsOnePanelEach) {
  TLoopbackTcpServer registrar(TLoopbackTcpServer::Answer("Registrant: Holder\r\n"));
  TLoopbackTcpServer registry(
      [&](const std::string& request, const TLoopbackTcpServer::TSend& send) {
        if (request.starts_with("nope"))
          send("No match for \"NOPE.TEST\".\r\n");
        else if (request.starts_with("slow"))
          return false; // never answers and never closes
        else
          send("Domain: " + request + "Registrar WHOIS Server: " + registrar.Endpoint() + "\r\n");
        return true;
      });
  TWhoisDialog dialog(RealClient(), [](const std::string&) { return std::string(); });
  EXPECT_EQ(dialog.windowTitle(), "WhoIs");
  EXPECT_EQ(dialog.findChild<QListWidget*>("eServer")->count(), 117);
  dialog.SetServers({{"test", registry.Endpoint()}});
  dialog.findChild<QLineEdit*>("eDomain")->setText("www.one.test, nope.test slow.test");
  QSignalSpy finished(&dialog, &TWhoisDialog::SearchFinished);
  dialog.findChild<QPushButton*>("bSearch")->click();
  EXPECT_TRUE(dialog.Searching());
  EXPECT_FALSE(dialog.findChild<QPushButton*>("bSearch")->isEnabled());
  ASSERT_TRUE(finished.wait(5000));

  const auto panels = dialog.Panels();
  ASSERT_EQ(panels.size(), 3);
  EXPECT_EQ(panels[0]->Caption(), "www.one.test");
  // Both answers of the chain, in the order asked, and no error where both answered.
  const QString chain = panels[0]->Text();
  EXPECT_TRUE(
      chain.startsWith("-- " + QString::fromStdString(registry.Endpoint()) + "\nDomain: one.test"))
      << chain.toStdString();
  EXPECT_TRUE(
      chain.contains("-- " + QString::fromStdString(registrar.Endpoint()) + "\nRegistrant: Holder"))
      << chain.toStdString();
  EXPECT_FALSE(chain.contains("cannot connect")) << chain.toStdString();
  EXPECT_TRUE(panels[0]->Expanded());
  EXPECT_EQ(panels[1]->Caption(), "nope.test - no record found");
  EXPECT_FALSE(panels[1]->Expanded());
  EXPECT_TRUE(panels[2]->Caption().endsWith("no record found"));
  EXPECT_TRUE(panels[2]->Text().contains("did not end in time"));

  panels[0]->Title()->click();
  EXPECT_FALSE(panels[0]->Expanded());
  panels[0]->Title()->click();
  EXPECT_TRUE(panels[0]->Expanded());

  auto requests = registry.Requests();
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests, (std::vector<std::string>{"nope.test\r\n", "one.test\r\n", "slow.test\r\n"}));
  EXPECT_EQ(registrar.Requests(), std::vector<std::string>{"one.test\r\n"});

  // A new search replaces the panels.
  dialog.findChild<QLineEdit*>("eDomain")->setText("two.test");
  dialog.Search();
  ASSERT_TRUE(finished.wait(5000));
  ASSERT_EQ(dialog.Panels().size(), 1);
  EXPECT_EQ(dialog.Panels()[0]->Caption(), "two.test");
}

TEST(WhoisDialogTest, ConvertsNamesToTheirFirstAddress) {
  TLoopbackTcpServer registry(TLoopbackTcpServer::Answer("inetnum: 62.1.2.0 - 62.1.2.255\r\n"));
  TWhoisDialog dialog(RealClient(), [](const std::string& name) {
    return name == "host.test" ? std::string("62.1.2.3") : std::string();
  });
  dialog.SetServers({{"ripe", registry.Endpoint()}});
  dialog.findChild<QCheckBox*>("cbxCnv")->setChecked(true);
  dialog.SetQuery("host.test");
  QSignalSpy finished(&dialog, &TWhoisDialog::SearchFinished);
  dialog.Search();
  ASSERT_TRUE(finished.wait(5000));
  ASSERT_EQ(dialog.Panels().size(), 1);
  EXPECT_EQ(dialog.Panels()[0]->Caption(), "62.1.2.3 (host.test)");
  EXPECT_EQ(registry.Requests(), std::vector<std::string>{"62.1.2.3\r\n"});
}

} // namespace
} // namespace ostrel::gui
