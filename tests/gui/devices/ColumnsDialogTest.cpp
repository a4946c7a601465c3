#include "gui/devices/ColumnsDialog.h"
#include "gui/support/ModalHelper.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

class ColumnsDialogTest : public testing::Test {
protected:
  void SetUp() override {
    FModel.setHorizontalHeaderLabels({"", "IPv4 Address", "IPv6 Address", "Name"});
    FView.setModel(&FModel);
    FView.header()->setSectionHidden(2, true);
    FView.header()->moveSection(3, 1); // the user dragged "Name" to the front
  }

  QStandardItemModel FModel;
  QTreeView FView;
};

TEST_F(ColumnsDialogTest, ListsColumnsInViewOrderTickedWhenVisibleAndAppliesOnOK) {
  QStringList captions;
  QList<bool> ticked;
  test::AnswerNextModal([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Select columns");
    auto* list = modal->findChild<QListWidget*>("CheckList");
    for (int i = 0; i < list->count(); ++i) {
      captions << list->item(i)->text();
      ticked << (list->item(i)->checkState() == Qt::Checked);
    }
    list->item(0)->setCheckState(Qt::Unchecked); // column 0 can be hidden too
    list->item(3)->setCheckState(Qt::Checked);   // "IPv6 Address"
    modal->findChild<QPushButton*>("bOK")->click();
  });
  TColumnsDialog dialog(*FView.header());
  dialog.exec();
  EXPECT_EQ(captions, (QStringList{"", "Name", "IPv4 Address", "IPv6 Address"}));
  EXPECT_EQ(ticked, (QList<bool>{true, true, true, false}));
  EXPECT_TRUE(FView.header()->isSectionHidden(0));
  EXPECT_FALSE(FView.header()->isSectionHidden(2));
}

TEST_F(ColumnsDialogTest, CancelChangesNothing) {
  test::AnswerNextModal([](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>("CheckList");
    list->item(1)->setCheckState(Qt::Unchecked);
    modal->findChild<QPushButton*>("bCancel")->click();
  });
  TColumnsDialog dialog(*FView.header());
  dialog.exec();
  EXPECT_FALSE(FView.header()->isSectionHidden(3));
  EXPECT_TRUE(FView.header()->isSectionHidden(2));
}

} // namespace
} // namespace ostrel::gui
