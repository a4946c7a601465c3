#include "core/discovery/FakeNeighborhoodTransport.h"
#include "core/discovery/NeighborhoodBrowser.h"
#include "core/probes/ProbeFakes.h"
#include "gui/discovery/NeighborhoodController.h"
#include "gui/main/MainWindow.h"
#include "gui/support/FakeHostProbes.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

using discovery::test::TFakeNeighborhoodTransport;

net::TIPv4 Ip(int last) {
  return net::TIPv4::FromOctets(10, 0, 0, static_cast<std::uint8_t>(last));
}

class NeighborhoodCommandTest : public testing::Test {
protected:
  void SetUp() override {
    FTheme.Apply(TThemeKind::Light);
    // One UPnP device at 10.0.0.5 that answers the scan too; 10.0.0.6 answers only discovery.
    FProbes.SetLive({Ip(5).Value});
    FTransport.OnCollect = [](const os::TDiscoveryQuery& query) {
      std::vector<os::TDiscoveryAnswer> answers;
      if (query.Port == 1900) {
        answers.push_back(TFakeNeighborhoodTransport::Answer(
            Ip(5), "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nSERVER: Box; model 2\r\n\r\n"));
        answers.push_back(TFakeNeighborhoodTransport::Answer(
            Ip(6), "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nSERVER: Quiet box\r\n\r\n"));
      }
      return answers;
    };
    TMainServices services{&FProbes, nullptr, {}};
    services.Neighborhood = &FBrowser;
    services.NameResolver = &FResolver;
    FWindow = std::make_unique<TMainWindow>(FTheme, std::move(services));
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    ASSERT_NE(FWindow->Neighborhood(), nullptr);
    FWindow->Neighborhood()->SetInterfaces({"lab0", "lab1"});
    FWindow->Neighborhood()->SetInterfaceChooser(
        [this](const QStringList& names, const QString& last) -> std::optional<QString> {
          FOffered = names;
          FLast = last;
          return FChoice;
        });
  }
  void TearDown() override {
    FWindow->SetModified(false);
    FWindow.reset();
  }

  QString Status() const { return FWindow->findChild<QLabel*>("gbStatus")->text(); }

  TTheme FTheme;
  test::TFakeHostProbes FProbes;
  TFakeNeighborhoodTransport FTransport;
  ostrel::test::TFakeNodeStatusTransport FNodeStatus;
  ostrel::test::TFakeResolver FResolver;
  discovery::TNeighborhoodBrowser FBrowser{FTransport, FNodeStatus, FResolver};
  std::unique_ptr<TMainWindow> FWindow;
  std::optional<QString> FChoice = QStringLiteral("lab1");
  QStringList FOffered;
  QString FLast;
};

TEST_F(NeighborhoodCommandTest, ListsTheNeighboursOnTheChosenInterfaceAndScansThem) {
  QAction* command = FWindow->Action("acNN");
  ASSERT_TRUE(command->isEnabled());
  command->trigger();

  EXPECT_EQ(FOffered, (QStringList{"lab0", "lab1"}));
  const auto queries = FTransport.Queries();
  ASSERT_FALSE(queries.empty());
  for (const auto& query : queries)
    EXPECT_EQ(query.Interface, "lab1");
  const auto devices = FWindow->Devices().Snapshot();
  ASSERT_EQ(devices.size(), 2U);
  EXPECT_EQ(devices[0].IPv4, Ip(5));
  EXPECT_EQ(devices[0].Desc, "Box, model 2"); // ";" is the list file's separator
  EXPECT_EQ(devices[0].Name, "HOST-5");       // filled by the range scan that followed
  EXPECT_EQ(devices[1].IPv4, Ip(6));
  EXPECT_EQ(devices[1].Desc, "Quiet box");
  EXPECT_TRUE(Status().startsWith("Network Neighborhood scan finished ("))
      << Status().toStdString();
  EXPECT_TRUE(command->isEnabled());

  // The next run suggests the interface chosen last.
  FChoice.reset();
  command->trigger();
  EXPECT_EQ(FLast, "lab1");
}

TEST_F(NeighborhoodCommandTest, AFailureIsShownAndLeavesTheListAsItWas) {
  model::TNetObject known;
  known.IPv4 = Ip(9);
  known.IPv4Address = "10.0.0.9";
  known.Name = "kept";
  std::int64_t count = 0;
  FWindow->Devices().AddDevice(-1, known, false, count);
  FTransport.OnCollect = [](const os::TDiscoveryQuery& query) -> std::vector<os::TDiscoveryAnswer> {
    throw os::EDiscoveryError("there is no network interface '" + query.Interface + "'");
  };
  QString shown;
  test::ConfirmNextMessageBox(shown);
  FWindow->Action("acNN")->trigger();
  EXPECT_EQ(shown, "Cannot find network neiborhood: there is no network interface 'lab1'");
  const auto devices = FWindow->Devices().Snapshot();
  ASSERT_EQ(devices.size(), 1U);
  EXPECT_EQ(devices[0].Name, "kept");
  EXPECT_TRUE(Status().startsWith("Network Neighborhood scan finished ("))
      << Status().toStdString();
}

TEST_F(NeighborhoodCommandTest, NoInterfaceChosenSendsNothing) {
  FChoice.reset();
  FWindow->Action("acNN")->trigger();
  EXPECT_TRUE(FTransport.Queries().empty());
  EXPECT_EQ(FWindow->Devices().Count(), 0);
}

} // namespace
} // namespace ostrel::gui
