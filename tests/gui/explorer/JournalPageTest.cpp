#include "gui/explorer/pages/JournalPage.h"

#include "core/remote/SystemMessage.h"
#include "gui/explorer/PageTestSupport.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace ostrel::gui {
namespace {

using test::RemoteTarget;
using test::WaitIdle;

os::TEventRecord Entry(os::TEventKind kind, int day, int hour, std::string description,
                       std::string details = {}) {
  os::TEventRecord record;
  record.ID = 4624;
  record.Kind = kind;
  record.Timestamp = model::TDateTime::FromParts({2024, 3, day, hour, 5, 0, 0});
  record.Source = "Security";
  record.Description = std::move(description);
  record.Details = std::move(details);
  return record;
}

class TFakeJournal : public os::IMachineJournalReader {
public:
  std::uint32_t Status = 0;
  os::TEventRecords Records;
  std::atomic<int> Calls{0};
  std::string Host;
  std::string Machine;

  std::uint32_t ReadJournal(const std::string& host, const std::string& machine,
                            os::TEventRecords& records) override {
    ++Calls;
    Host = host;
    Machine = machine;
    records = Records;
    return Status;
  }
};

class TJournalPageTest : public testing::Test {
protected:
  TFakeJournal FReader;
  TJournalPage FPage{&FReader, model::FixedFormatSettings()};

  void SetUp() override {
    FReader.Records = {
        Entry(os::TEventKind::ekStartup, 1, 8, "The system started"),
        Entry(os::TEventKind::ekLogin, 1, 9, "User alice logged in locally"),
        Entry(os::TEventKind::ekCrash, 2, 7, "The system crashed"),
        Entry(os::TEventKind::ekLoginFail, 2, 8, "User bob login failed", "Workstation: PC9")};
  }
  void Load() {
    FPage.Bind(RemoteTarget());
    FPage.Load(false);
    ASSERT_TRUE(WaitIdle(FPage));
  }
};

TEST_F(TJournalPageTest, EntriesAreGroupedUnderOneBoldSkyBlueRowPerDay) {
  Load();
  EXPECT_EQ(FReader.Host, "10.0.0.5");
  EXPECT_EQ(FReader.Machine, "PC5");
  const QTreeWidget& tree = FPage.Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  const QTreeWidgetItem* friday = tree.topLevelItem(0);
  EXPECT_EQ(friday->text(0), "Friday, 2024-03-01");
  EXPECT_EQ(friday->text(1), "");
  EXPECT_TRUE(friday->font(0).bold());
  EXPECT_EQ(friday->background(1).color(), QColor(166, 202, 240));
  ASSERT_EQ(friday->childCount(), 2);
  EXPECT_TRUE(friday->isExpanded());
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "Saturday, 2024-03-02");
  ASSERT_EQ(tree.topLevelItem(1)->childCount(), 2);

  const QTreeWidgetItem* failed = tree.topLevelItem(1)->child(1);
  EXPECT_EQ(failed->text(0), "08:05:00");
  EXPECT_EQ(failed->text(1), "User bob login failed");
  EXPECT_EQ(failed->text(2), "Workstation: PC9");
  EXPECT_EQ(FPage.Status(), "4 item(s)");
}

TEST_F(TJournalPageTest, EventTextIsColouredByKind) {
  Load();
  const QTreeWidget& tree = FPage.Tree();
  const QTreeWidgetItem* startup = tree.topLevelItem(0)->child(0);
  const QTreeWidgetItem* login = tree.topLevelItem(0)->child(1);
  const QTreeWidgetItem* crash = tree.topLevelItem(1)->child(0);
  const QTreeWidgetItem* failed = tree.topLevelItem(1)->child(1);
  EXPECT_TRUE(startup->font(1).bold());
  EXPECT_FALSE(login->font(1).bold());
  EXPECT_EQ(startup->foreground(1).style(), Qt::NoBrush); // default colour
  EXPECT_EQ(login->foreground(1).color(), QColor(Qt::blue));
  EXPECT_EQ(crash->foreground(1).color(), QColor(Qt::red));
  EXPECT_EQ(failed->foreground(1).color(), QColor(188, 128, 28));
  EXPECT_EQ(failed->foreground(2).style(), Qt::NoBrush); // only the "Event" column
}

TEST_F(TJournalPageTest, UnreadableJournalShowsWhyAndLoadsAgainNextTime) {
  FReader.Status = 5;
  Load();
  EXPECT_EQ(FPage.Tree().topLevelItemCount(), 0);
  EXPECT_EQ(FPage.Status().toStdString(), remote::SystemMessageText(5));
  FReader.Status = 0;
  FPage.Load(false);
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FReader.Calls.load(), 2);
  EXPECT_EQ(FPage.Tree().topLevelItemCount(), 2);
  FPage.Load(false); // loaded now
  EXPECT_EQ(FReader.Calls.load(), 2);
}

TEST_F(TJournalPageTest, ExportWritesTheJournalFile) {
  FReader.Records = {Entry(os::TEventKind::ekUpdate, 1, 8, "Installed KB1; KB2", "Title")};
  Load();
  test::TTempFile file("Journal.csv");
  QString error;
  ASSERT_TRUE(FPage.Export(file.Name(), error)) << error.toStdString();
  EXPECT_EQ(file.Text(), "ID;Kind;Timestamp;Source;Description;Details\r\n"
                         "4624;9;2024-03-01 08:05:00;Security;\"Installed KB1; KB2\";Title\r\n");
}

} // namespace
} // namespace ostrel::gui
