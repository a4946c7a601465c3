#include "gui/dialogs/EditDialog.h"
#include "gui/support/ModalHelper.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

using test::AnswerNextModal;

TEST(EditDialogTest, TypedAddressAndNameBecomeUpperCaseDescriptionStaysAsTyped) {
  std::optional<TDeviceTexts> result;
  AnswerNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "Tdlg_ost_Edit");
    EXPECT_EQ(modal->windowTitle(), "Device");
    auto* name = modal->findChild<QLineEdit*>("eName");
    EXPECT_EQ(name->text(), "OLD");
    name->clear();
    QTest::keyClicks(name, "fileserver-a");
    auto* desc = modal->findChild<QLineEdit*>("eDesc");
    desc->clear();
    QTest::keyClicks(desc, "Print room");
    auto* ip = modal->findChild<QLineEdit*>("eIP");
    ip->setCursorPosition(0);
    QTest::keyClicks(ip, "x");
    EXPECT_EQ(ip->cursorPosition(), 1);
    modal->findChild<QPushButton*>("bOK")->click();
  });
  result = TEditDialog::Execute(nullptr, {"10.0.0.1", "OLD", "desc"});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->IPv4Address, "X10.0.0.1");
  EXPECT_EQ(result->Name, "FILESERVER-A");
  EXPECT_EQ(result->Desc, "Print room");
}

TEST(EditDialogTest, CancelReturnsNothing) {
  AnswerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>("bCancel")->click(); });
  EXPECT_FALSE(TEditDialog::Execute(nullptr, {"10.0.0.1", "A", "B"}).has_value());
}

} // namespace
} // namespace ostrel::gui
