#include "gui/main/ThreadStatusList.h"
#include "gui/widgets/Theme.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

class TThreadStatusListTest : public testing::Test {
protected:
  void SetUp() override {
    FTheme.Apply(TThemeKind::Light);
    FList = std::make_unique<TThreadStatusList>(FTheme, nullptr);
    FList->resize(300, 200);
    FList->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FList.get()));
  }

  void AddRows(int count) {
    for (int row = 0; row < count; ++row)
      FList->AddRow(QString::number(row + 1),
                    QStringLiteral("10.0.%1.%2").arg(row / 256).arg(row % 256));
  }

  TTheme FTheme;
  std::unique_ptr<TThreadStatusList> FList;
};

TEST_F(TThreadStatusListTest, RowsWaitForTheirBatchUntilARowIsNeeded) {
  AddRows(3);
  EXPECT_EQ(FList->topLevelItemCount(), 0);
  FList->SetRowTime(2, QStringLiteral("00:00:01"), false);
  ASSERT_EQ(FList->topLevelItemCount(), 3);
  EXPECT_EQ(FList->topLevelItem(2)->text(1), "10.0.0.2");
  EXPECT_EQ(FList->topLevelItem(2)->text(2), "00:00:01");

  AddRows(5000); // more than a batch: the first 4,096 go in at once
  EXPECT_EQ(FList->topLevelItemCount(), 3 + 4096);
  FList->Flush();
  EXPECT_EQ(FList->topLevelItemCount(), 5003);

  AddRows(2);
  FList->ClearRows();
  FList->Flush();
  EXPECT_EQ(FList->topLevelItemCount(), 0) << "rows still waiting go with the others";
  FList->SetRowIcon(0, QStringLiteral("running")); // no such row: nothing happens
}

TEST_F(TThreadStatusListTest, AnIconIsSetOnlyWhenTheRowsStateChanges) {
  AddRows(2);
  FList->Flush();
  QSignalSpy changes(FList->model(), &QAbstractItemModel::dataChanged);
  FList->SetRowIcon(1, QStringLiteral("running"));
  const auto first = changes.count();
  EXPECT_GT(first, 0);
  EXPECT_FALSE(FList->topLevelItem(1)->icon(0).isNull());
  FList->SetRowIcon(1, QStringLiteral("running"));
  EXPECT_EQ(changes.count(), first) << "the same state again repaints nothing";
  FList->SetRowIcon(1, QStringLiteral("alive"));
  EXPECT_GT(changes.count(), first);
  EXPECT_EQ(FList->topLevelItem(1)->data(0, Qt::UserRole).toString(), "alive");
  FList->SetRowIcon(1, QString());
  EXPECT_TRUE(FList->topLevelItem(1)->icon(0).isNull());
}

TEST_F(TThreadStatusListTest, TheSelectionFollowsTheLastFinishedRowInFewSteps) {
  AddRows(2000);
  FList->Flush();
  FList->setCurrentItem(FList->topLevelItem(0));
  QSignalSpy moves(FList->selectionModel(), &QItemSelectionModel::currentChanged);
  for (int row = 0; row < 2000; ++row)
    FList->SetRowTime(static_cast<std::size_t>(row), QStringLiteral("00:00:00"), true);
  EXPECT_EQ(FList->currentItem(), FList->topLevelItem(0)) << "the selection waits for its timer";
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return FList->currentItem() != FList->topLevelItem(0); }, 2000));
  EXPECT_EQ(FList->currentItem(), FList->topLevelItem(1999));
  EXPECT_EQ(moves.count(), 1) << "two thousand rows finished, the selection moved once";

  FList->SetRowTime(7, QStringLiteral("00:00:02"), true);
  FList->Flush(); // the end of a scan selects the last row at once
  EXPECT_EQ(FList->currentItem(), FList->topLevelItem(7));
  EXPECT_EQ(moves.count(), 2);

  FList->SetRowTime(9, QStringLiteral("00:00:01"), true);
  FList->ClearRows(); // a row that is gone is never selected
  QTest::qWait(120);
  EXPECT_EQ(FList->currentItem(), nullptr);
}

} // namespace
} // namespace ostrel::gui
