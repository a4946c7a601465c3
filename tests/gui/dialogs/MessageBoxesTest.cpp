#include "gui/dialogs/MessageBoxes.h"
#include "gui/dialogs/MsgBoxDialog.h"
#include "gui/support/ModalHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace ostrel::gui {
namespace {

using test::AnswerNextModal;

struct TSeenBox {
  QString Caption;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  int ButtonCount = 0;
};

// Records the box that shows up and presses one of its buttons.
void RecordAndPress(TSeenBox& seen, QMessageBox::StandardButton press) {
  AnswerNextModal([&seen, press](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    seen.Caption = box->windowTitle();
    seen.Text = box->text();
    seen.Icon = box->icon();
    seen.ButtonCount = static_cast<int>(box->buttons().size());
    ASSERT_NE(box->button(press), nullptr);
    box->button(press)->click();
  });
}

TEST(MessageBoxesTest, StandardBoxesUseTheirDefaultCaptionsIconsAndButtons) {
  struct TCase {
    const char* Name;
    std::function<void(const QString&)> Show;
    QString DefaultCaption;
    QMessageBox::Icon Icon;
    QMessageBox::StandardButton Press;
    int Buttons;
  };
  const TCase cases[] = {
      {"confirm", [](const QString& caption) { ConfirmBox("Some text", caption); }, "Confirmation",
       QMessageBox::Question, QMessageBox::No, 2},
      {"warning", [](const QString& caption) { WarningBox("Some text", caption); }, "Warning",
       QMessageBox::Warning, QMessageBox::Ok, 1},
      {"error", [](const QString& caption) { ErrorBox("Some text", caption); }, "Error",
       QMessageBox::Critical, QMessageBox::Ok, 1},
      {"info", [](const QString& caption) { InfoBox("Some text", caption); }, "Information",
       QMessageBox::Information, QMessageBox::Ok, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSeenBox seen;
    RecordAndPress(seen, c.Press);
    c.Show(QString());
    EXPECT_EQ(seen.Caption, c.DefaultCaption);
    EXPECT_EQ(seen.Text, "Some text");
    EXPECT_EQ(seen.Icon, c.Icon);
    EXPECT_EQ(seen.ButtonCount, c.Buttons);

    TSeenBox custom;
    RecordAndPress(custom, c.Press);
    c.Show("Own caption");
    EXPECT_EQ(custom.Caption, "Own caption");
  }
}

TEST(MessageBoxesTest, ConfirmBoxIsTrueOnlyForYes) {
  TSeenBox seen;
  RecordAndPress(seen, QMessageBox::Yes);
  EXPECT_TRUE(ConfirmBox("Clear list?"));
  RecordAndPress(seen, QMessageBox::No);
  EXPECT_FALSE(ConfirmBox("Clear list?"));
}

TEST(ShowMessageBoxTest, ShowsLinesWithTextControlsAndReportsUserClose) {
  const QStringList lines{"IP: 192.0.2.1", "City: Nowhere"};
  QString memo;
  bool saveShown = false;
  bool copyShown = false;
  QString caption;
  AnswerNextModal([&](QWidget* modal) {
    caption = modal->windowTitle();
    memo = modal->findChild<QPlainTextEdit*>("Memo")->toPlainText();
    saveShown = modal->findChild<QPushButton*>("bSave")->isVisible();
    copyShown = modal->findChild<QPushButton*>("bCopy")->isVisible();
    modal->findChild<QPushButton*>("Button1")->click();
  });
  EXPECT_TRUE(
      ShowMessageBox(nullptr, "External information", QString(), 0, -1, TMsgBoxIcon::None, &lines));
  EXPECT_EQ(caption, "External information");
  EXPECT_EQ(memo, "IP: 192.0.2.1\nCity: Nowhere");
  EXPECT_TRUE(saveShown);
  EXPECT_TRUE(copyShown);
}

TEST(ShowMessageBoxTest, TimeoutClosesTheWindowAndReturnsFalse) {
  EXPECT_FALSE(ShowMessageBox(nullptr, "Note", "closes itself", 300, 50, TMsgBoxIcon::Warning));
}

TEST(ShowMessageBoxTest, ShowsAtMostTheRequestedIcon) {
  const std::pair<TMsgBoxIcon, bool> cases[] = {
      {TMsgBoxIcon::None, false},       {TMsgBoxIcon::Question, true},
      {TMsgBoxIcon::Information, true}, {TMsgBoxIcon::Warning, true},
      {TMsgBoxIcon::Error, true},       {static_cast<TMsgBoxIcon>(9), false}};
  for (const auto& [icon, shown] : cases) {
    SCOPED_TRACE(static_cast<int>(icon));
    TMsgBoxDialog dialog(nullptr);
    dialog.ShowIcon(icon);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLabel*>("lIcon")->isVisible(), shown);
  }
}

TEST(MsgBoxDialogTest, CopyJoinsLinesAndEndsWithLineBreak) {
  TMsgBoxDialog dialog(nullptr);
  dialog.SetLines({"first", "second"});
  dialog.CopyText();
  EXPECT_EQ(QApplication::clipboard()->text(), "first\nsecond\n");
}

TEST(MsgBoxDialogTest, SaveProposesCaptionAsFileNameAndWritesTheText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TMsgBoxDialog dialog(nullptr);
  dialog.setWindowTitle("Report: a*b");
  dialog.SetText("one\ntwo");
  QString proposed;
  const QString target = dir.filePath("saved.txt");
  AnswerNextModal([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    auto* nameEdit = files->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nameEdit, nullptr);
    proposed = nameEdit->text();
    files->selectFile(target);
    QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
  });
  dialog.ShowTextControls();
  dialog.findChild<QPushButton*>("bSave")->click();
  EXPECT_EQ(proposed, "Report: a*b.txt");
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("one\ntwo\n"));
}

TEST(MsgBoxDialogTest, SaveToAnUnwritablePathRaisesWithTheReason) {
  TMsgBoxDialog dialog(nullptr);
  dialog.SetText("x");
  try {
    dialog.SaveText("/nonexistent-folder/x.txt");
    FAIL() << "no error raised";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/x.txt"), std::string::npos);
  }
}

} // namespace
} // namespace ostrel::gui
