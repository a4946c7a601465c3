#include "gui/explorer/pages/EventLogPage.h"

#include "core/remote/SystemMessage.h"
#include "gui/explorer/PageTestSupport.h"
#include "gui/explorer/pages/EventLogModel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::gui {
namespace {

using test::RemoteTarget;
using test::WaitIdle;

os::TLogRecord Record(int number) {
  os::TLogRecord record;
  record.EventType = number % 2 == 0 ? os::TEventType::etError : os::TEventType::etAuditSuccess;
  record.DateTime = model::TDateTime::FromParts({2024, 3, 1, 10, 20, 30, 0});
  record.Source = "Source" + std::to_string(number);
  record.Category = "0";
  record.EventID = static_cast<std::uint32_t>(number);
  record.Username = "alice";
  record.Computer = "PC5";
  record.Description = "line one\rline two";
  return record;
}

// A log of `batches` batches of `batchSize` records. Optionally waits at a gate after the first
// batch, and stops when the page cancels.
class TFakeEventLog : public os::IEventLogReader {
public:
  std::uint32_t ContainersStatus = 0;
  std::uint32_t ReadStatus = 0;
  int Batches = 1;
  int BatchSize = 2;
  test::TGate* AfterFirstBatch = nullptr;
  std::atomic<int> BatchesSent{0};
  std::mutex Lock;
  std::vector<std::string> Hosts;
  std::string LastLog;

  std::uint32_t GetContainers(const std::string& host, os::TLogContainers& containers) override {
    {
      std::lock_guard lock(Lock);
      Hosts.push_back(host);
    }
    if (ContainersStatus != 0)
      return ContainersStatus;
    containers = {{"Application", ""}, {"Security", ""}, {"System", ""}};
    return 0;
  }
  std::uint32_t ReadLog(const std::string& host, const os::TLogQuery& query,
                        const os::TLogRecordSink& sink, const os::TCancelCounter* cancel) override {
    {
      std::lock_guard lock(Lock);
      Hosts.push_back(host);
      LastLog = query.SourceName;
    }
    int number = 0;
    for (int batch = 0; batch < Batches && !os::IsCancelled(cancel); ++batch) {
      os::TLogRecords records;
      for (int i = 0; i < BatchSize; ++i)
        records.push_back(Record(number++));
      ++BatchesSent;
      if (!sink(std::move(records)))
        break;
      if (batch == 0 && AfterFirstBatch != nullptr && !AfterFirstBatch->Wait())
        break;
    }
    return ReadStatus;
  }
};

class TEventLogPageTest : public testing::Test {
protected:
  TFakeEventLog FReader;
  TEventLogPage FPage{&FReader, model::FixedFormatSettings()};

  void LoadContainers() {
    FPage.Bind(RemoteTarget());
    FPage.Load(false);
    ASSERT_TRUE(WaitIdle(FPage));
  }
};

TEST_F(TEventLogPageTest, LoadShowsOneButtonPerLogOfTheRemoteMachine) {
  QSignalSpy busy(&FPage, &TExplorerPage::BusyChanged);
  LoadContainers();
  EXPECT_EQ(FPage.ContainerNames(), (QStringList{"Application", "Security", "System"}));
  EXPECT_EQ(FPage.Status(), "3 container(s)");
  EXPECT_EQ(FReader.Hosts, std::vector<std::string>{"10.0.0.5"});
  ASSERT_EQ(busy.count(), 2);
  EXPECT_TRUE(busy.at(0).at(0).toBool());
  EXPECT_FALSE(busy.at(1).at(0).toBool());

  FPage.Load(false); // loaded already
  EXPECT_EQ(FReader.Hosts.size(), 1U);
  FPage.Load(true);
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FReader.Hosts.size(), 2U);
  EXPECT_EQ(FPage.ContainerNames().size(), 3); // reloading replaces the buttons
}

TEST_F(TEventLogPageTest, ThisMachineIsReadByTheEmptyHost) {
  FPage.Bind({"192.168.1.2", "", "HERE", {}});
  FPage.Load(false);
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FReader.Hosts, std::vector<std::string>{""});
}

TEST_F(TEventLogPageTest, RefusedMachineShowsTheSystemMessageAndNoButtons) {
  FReader.ContainersStatus = 5;
  LoadContainers();
  EXPECT_TRUE(FPage.ContainerNames().isEmpty());
  EXPECT_EQ(FPage.Status().toStdString(), remote::SystemMessageText(5));
}

TEST_F(TEventLogPageTest, ClickReadsTheLogAndShowsRowsAndTheSelectedText) {
  LoadContainers();
  auto buttons = FPage.findChildren<QPushButton*>();
  auto system = std::find_if(buttons.begin(), buttons.end(),
                             [](const QPushButton* b) { return b->text() == "System"; });
  ASSERT_NE(system, buttons.end());
  (*system)->click();
  EXPECT_EQ(FPage.Status(), "Retrieving EventLog data...please wait");
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FReader.LastLog, "System");
  EXPECT_EQ(FPage.Status(), "3 container(s), 2 event(s)");

  const TEventLogModel& model = FPage.Model();
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Event");
  EXPECT_EQ(model.index(1, 2).data().toString(), "Source1");
  EXPECT_EQ(model.index(1, 4).data().toString(), "1");
  EXPECT_TRUE(model.index(1, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
              Qt::AlignRight);
  EXPECT_EQ(model.index(1, 0).data().toString(), "");
  const QIcon audit = model.index(1, 0).data(Qt::DecorationRole).value<QIcon>();
  EXPECT_EQ(audit.cacheKey(), model.TypeIcon(os::TEventType::etAuditSuccess).cacheKey());

  FPage.List().setCurrentIndex(model.index(1, 0));
  EXPECT_EQ(FPage.Description().toPlainText(), "line one\nline two");
  FPage.List().clearSelection();
  EXPECT_EQ(FPage.Description().toPlainText(), "");
}

TEST_F(TEventLogPageTest, ManyRecordsStreamInWhileTheWindowKeepsWorking) {
  test::TGate gate;
  FReader.Batches = 100;
  FReader.BatchSize = 1000;
  FReader.AfterFirstBatch = &gate;
  LoadContainers();
  FPage.OpenLog("Security");
  // The first batch is listed while the reader still waits: rows arrive as they are read, and the
  // interface thread is free (this wait runs on it).
  EXPECT_TRUE(QTest::qWaitFor([this] { return FPage.Model().rowCount() == 1000; }, 10000));
  EXPECT_TRUE(FPage.IsBusy());
  gate.Open();
  ASSERT_TRUE(WaitIdle(FPage, 60000));
  EXPECT_EQ(FPage.Model().rowCount(), 100000);
  EXPECT_EQ(FPage.Status(), "3 container(s), 100000 event(s)");
  EXPECT_EQ(FPage.Model().index(99999, 2).data().toString(), "Source99999");
}

TEST_F(TEventLogPageTest, CancelStopsTheReadingAndKeepsWhatWasRead) {
  test::TGate gate;
  FReader.Batches = 1000;
  FReader.BatchSize = 10;
  FReader.AfterFirstBatch = &gate;
  LoadContainers();
  FPage.OpenLog("System");
  ASSERT_TRUE(QTest::qWaitFor([this] { return FPage.Model().rowCount() == 10; }, 10000));
  FPage.Cancel();
  gate.Open();
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_LT(FReader.BatchesSent.load(), 1000);
  EXPECT_GE(FPage.Model().rowCount(), 10);
  EXPECT_EQ(FPage.Status(), QString("3 container(s), %1 event(s)").arg(FPage.Model().rowCount()));
}

TEST_F(TEventLogPageTest, LogThatCannotBeReadSaysWhy) {
  FReader.ReadStatus = 5;
  FReader.Batches = 0;
  LoadContainers();
  FPage.OpenLog("Security");
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FPage.Status().toStdString(),
            "3 container(s), 0 event(s): " + remote::SystemMessageText(5));
}

TEST_F(TEventLogPageTest, BindingAnotherDeviceEmptiesThePage) {
  LoadContainers();
  FPage.OpenLog("System");
  ASSERT_TRUE(WaitIdle(FPage));
  FPage.Bind(RemoteTarget("10.0.0.6"));
  EXPECT_TRUE(FPage.ContainerNames().isEmpty());
  EXPECT_EQ(FPage.Model().rowCount(), 0);
  EXPECT_EQ(FPage.Status(), "0 items(s)");
  FPage.Load(false); // not loaded for the new device
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FReader.Hosts.back(), "10.0.0.6");
}

TEST_F(TEventLogPageTest, ExportWritesCaptionsThenOneLinePerRecord) {
  LoadContainers();
  FPage.OpenLog("System");
  ASSERT_TRUE(WaitIdle(FPage));
  test::TTempFile file("ELList.csv");
  QString error;
  ASSERT_TRUE(FPage.Export(file.Name(), error)) << error.toStdString();
  EXPECT_EQ(FPage.ExportName(), "ELList");
  EXPECT_EQ(file.Text(), "Type;Timestamp;Source;Category;Event;User;Computer\r\n"
                         ";2024-03-01 10:20:30;Source0;0;0;alice;PC5\r\n"
                         ";2024-03-01 10:20:30;Source1;0;1;alice;PC5\r\n");

  EXPECT_FALSE(FPage.Export("/nonexistent-folder/x.csv", error));
  EXPECT_TRUE(error.contains("/nonexistent-folder/x.csv"));
}

TEST(TEventLogPageWithoutReaderTest, SaysThePageIsNotAvailable) {
  TEventLogPage page(nullptr, model::FixedFormatSettings());
  page.Bind(RemoteTarget());
  page.Load(false);
  EXPECT_FALSE(page.IsBusy());
  EXPECT_EQ(page.Status(), TToolPage::NotAvailableText());
}

} // namespace
} // namespace ostrel::gui
