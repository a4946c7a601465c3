#include "gui/forms/LMForm.h"

#include "core/Error.h"
#include "gui/forms/LMFlatForm.h"
#include "gui/layout/LayoutTestFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace ostrel::gui {
namespace {

using testing::Contains;
using testing::IsEmpty;

// Reads fail on demand, after the engine has opened the file.
class TFailingStorage : public settings::TLayoutManagerINIStorage {
public:
  using TLayoutManagerINIStorage::TLayoutManagerINIStorage;
  std::string ReadString(const std::string& section, const std::string& name,
                         const std::string& defaultValue) override {
    if (Fail) {
      throw EOstrelError("the settings file cannot be read");
    }
    return TLayoutManagerINIStorage::ReadString(section, name, defaultValue);
  }
  bool Fail = false;
};

// A window whose own close handler refuses to close.
class TRefusingForm : public TLMForm {
public:
  using TLMForm::TLMForm;

protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

class TLMFormTest : public TLayoutTestFolder {
protected:
  // A window named "Dialog" whose keys carry no monitor suffix.
  template <typename TForm = TLMForm>
  std::unique_ptr<TForm> MakeForm(bool withStorage, bool readOnly, TLMForm* mainForm = nullptr) {
    auto form = std::make_unique<TForm>(nullptr, mainForm);
    form->setObjectName(QStringLiteral("Dialog"));
    form->LayoutManager().SetMonitorSuffixFunction([](const QWidget&) { return std::string(); });
    if (withStorage) {
      form->LayoutManager().SetStorage(FStorage);
    }
    form->SetLayoutReadOnly(readOnly);
    form->SetLayoutControl(true);
    return form;
  }

  [[nodiscard]] std::string StoredPair(const std::string& key) const {
    settings::TLayoutManagerINIStorage reader(FileName());
    return reader.ReadString("Dialog", key, {});
  }
};

std::string Pair(int first, int second) {
  return std::to_string(first) + "," + std::to_string(second);
}

TEST_F(TLMFormTest, LayoutControlRegistersTheWindowWithItsOptions) {
  const auto form = MakeForm(false, true);
  TLayoutManager& manager = form->LayoutManager();
  ASSERT_EQ(manager.Count(), 1);
  EXPECT_EQ(manager.GetControl(0).Component(), form.get());
  EXPECT_THAT(manager.GetControl(0).Properties(), IsEmpty());
  EXPECT_EQ(manager.GetControl(0).Options(), kAllLayoutOptions);

  form->SetLayoutOptions(loPosition | loSize);
  EXPECT_EQ(manager.GetControl(0).Options(), loPosition | loSize);

  form->setProperty("LayoutControl", false);
  EXPECT_EQ(manager.Count(), 0);
  form->SetLayoutOptions(kAllLayoutOptions); // no entry to re-apply to
  EXPECT_EQ(manager.Count(), 0);
}

TEST_F(TLMFormTest, LayoutReadOnlyIsTheManagersReadOnly) {
  const auto form = MakeForm(false, false);
  ASSERT_TRUE(form->setProperty("LayoutReadOnly", true));
  EXPECT_TRUE(form->LayoutManager().ReadOnly());
  form->LayoutManager().SetReadOnly(false);
  EXPECT_FALSE(form->property("LayoutReadOnly").toBool());
}

TEST_F(TLMFormTest, RestoresBeforeTheWindowIsFirstShown) {
  WriteFileText("[Dialog]\nPos=120,90\nSize=330,210\nState=0\nLayoutReadOnly=0\n");
  const auto form = MakeForm(true, true);
  bool visibleDuringRestore = true;
  int restores = 0;
  form->LayoutManager().OnAfterRestore = [&](TLayoutManager&) {
    visibleDuringRestore = form->isVisible();
    ++restores;
  };
  form->show();
  EXPECT_EQ(restores, 1);
  EXPECT_FALSE(visibleDuringRestore);
  EXPECT_EQ(form->geometry().topLeft(), QPoint(120, 90));
  EXPECT_EQ(form->size(), QSize(330, 210));
  EXPECT_FALSE(form->LayoutReadOnly()) << "the stored LayoutReadOnly applies at the restore";
  EXPECT_EQ(form->MonitorIndex(), 0);

  form->show(); // already visible: no second restore
  EXPECT_EQ(restores, 1);
}

TEST_F(TLMFormTest, ClosingSavesUnlessReadOnly) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    std::filesystem::remove(FileName());
    const auto form = MakeForm(true, readOnly);
    form->show();
    form->setGeometry(70, 60, 310, 220);
    EXPECT_FALSE(form->Closing());
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(form->Closing());
    EXPECT_EQ(StoredPair("Size"), readOnly ? "" : Pair(310, 220));
    EXPECT_EQ(StoredPair("Pos"), readOnly ? "" : Pair(form->geometry().x(), form->geometry().y()));
  }
}

TEST_F(TLMFormTest, ARefusedCloseSavesNothing) {
  const auto form = MakeForm<TRefusingForm>(true, false);
  form->show();
  EXPECT_FALSE(form->close());
  EXPECT_FALSE(form->Closing());
  EXPECT_FALSE(std::filesystem::exists(FileName()));
}

TEST_F(TLMFormTest, DestructionSavesOnlyWhenNoSaveRanSinceTheClose) {
  auto form = MakeForm(true, false);
  form->show();
  form->setGeometry(70, 60, 310, 220);
  form->close();
  form->resize(500, 400); // hidden: not saved by itself
  form.reset();
  EXPECT_EQ(StoredPair("Size"), Pair(310, 220));

  form = MakeForm(true, false);
  form->show(); // restores 310x220
  form->resize(280, 190);
  form.reset(); // destroyed without a close
  EXPECT_EQ(StoredPair("Size"), Pair(280, 190));
}

TEST_F(TLMFormTest, SavesAfterTheWindowStopsMoving) {
  const auto form = MakeForm(true, false);
  form->show();
  form->setGeometry(210, 160, 300, 200);
  EXPECT_EQ(StoredPair("Size"), "") << "saved before the move ended";
  EXPECT_TRUE(QTest::qWaitFor([&] { return StoredPair("Size") == Pair(300, 200); }, 3000));
  EXPECT_EQ(StoredPair("Pos"), Pair(form->geometry().x(), form->geometry().y()));
}

TEST_F(TLMFormTest, EndOfAManualResizeSavesAtOnce) {
  const auto form = MakeForm<TLMFlatForm>(true, false);
  form->setGeometry(40, 50, 300, 200);
  form->show();
  auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button,
                  Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(form->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(form.get(), &event);
  };
  send(QEvent::MouseButtonPress, {295, 100}, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, {325, 100}, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {325, 100}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(StoredPair("Size"), Pair(330, 200));
}

TEST_F(TLMFormTest, SecondaryWindowTakesStorageAndReadOnlyFromTheMainWindow) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    const auto mainForm = MakeForm(true, readOnly);
    const TLMForm secondary(nullptr, mainForm.get());
    EXPECT_EQ(secondary.LayoutManager().Storage(), FStorage);
    EXPECT_EQ(secondary.LayoutReadOnly(), readOnly);
  }
}

TEST_F(TLMFormTest, SecondaryWindowMadeWithoutTheMainWindowSavesNothing) {
  const auto mainForm = MakeForm(true, false);
  auto secondary = std::make_unique<TLMForm>();
  secondary->setObjectName(QStringLiteral("Secondary"));
  secondary->SetLayoutControl(true);
  EXPECT_EQ(secondary->LayoutManager().Storage(), nullptr);
  secondary->show();
  secondary->setGeometry(10, 20, 200, 150);
  secondary->close();
  secondary.reset();
  EXPECT_FALSE(std::filesystem::exists(FileName()));
}

TEST_F(TLMFormTest, DisplayChangeRestoresAllButTheStateAndReports) {
  WriteFileText("[Dialog]\nPos=15,25\nSize=300,200\nState=2\n");
  const auto form = MakeForm(true, true);
  form->SetLayoutControl(false);
  form->setGeometry(100, 100, 250, 150);
  form->show();
  form->SetLayoutControl(true);
  QSignalSpy spy(form.get(), &TLMForm::OnDisplayChange);
  form->ApplyDisplayChange();
  EXPECT_EQ(form->geometry().topLeft(), QPoint(15, 25));
  EXPECT_EQ(form->size(), QSize(300, 200));
  EXPECT_FALSE(form->isMaximized());
  EXPECT_EQ(form->LayoutManager().GetControl(0).Options(), kAllLayoutOptions);
  ASSERT_EQ(spy.count(), 1);
  const QScreen* primary = QGuiApplication::primaryScreen();
  EXPECT_EQ(spy[0][0].toInt(), primary->geometry().width());
  EXPECT_EQ(spy[0][1].toInt(), primary->geometry().height());
  EXPECT_EQ(spy[0][2].toInt(), primary->depth());
}

TEST_F(TLMFormTest, DisplayChangePutsTheOptionsBackWhenTheRestoreFails) {
  auto storage = std::make_shared<TFailingStorage>(FileName());
  const auto form = MakeForm(false, true);
  form->LayoutManager().SetStorage(storage);
  form->SetLayoutOptions(loPosition | loState);
  storage->Fail = true;
  QSignalSpy spy(form.get(), &TLMForm::OnDisplayChange);
  EXPECT_THROW(form->ApplyDisplayChange(), EOstrelError);
  EXPECT_EQ(form->LayoutManager().GetControl(0).Options(), loPosition | loState);
  EXPECT_EQ(spy.count(), 0);
}

TEST(LMFormStateTest, WindowStateChangesRaiseTheirSignals) {
  TLMForm form;
  form.show();
  QSignalSpy maximize(&form, &TLMForm::OnMaximize);
  QSignalSpy minimize(&form, &TLMForm::OnMinimize);
  QSignalSpy restore(&form, &TLMForm::OnRestore);
  form.showMaximized();
  EXPECT_EQ(maximize.count(), 1);
  form.showMinimized();
  EXPECT_EQ(minimize.count(), 1);
  form.showNormal();
  EXPECT_EQ(restore.count(), 1);
  form.showNormal(); // no change: no signal
  EXPECT_EQ(maximize.count() + minimize.count() + restore.count(), 3);
}

TEST(LMFormDropTest, DroppedLocalFilesArriveWithTheirFullPaths) {
  const QString longPath =
      QStringLiteral("/tmp/") + QString(300, QLatin1Char('n')) + QStringLiteral("/list.xml");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.xml")),
                QUrl(QStringLiteral("https://example.invalid/remote.xml")),
                QUrl::fromLocalFile(longPath)});
  QMimeData remoteOnly;
  remoteOnly.setUrls({QUrl(QStringLiteral("https://example.invalid/remote.xml"))});

  struct TCase {
    const char* Name;
    bool AcceptFiles;
    const QMimeData* Data;
    bool Accepted;
  };
  const TCase cases[] = {{"files", true, &data, true},
                         {"not accepting", false, &data, false},
                         {"no local file", true, &remoteOnly, false}};
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Name);
    TLMForm form;
    form.SetAcceptFiles(item.AcceptFiles);
    EXPECT_EQ(form.acceptDrops(), item.AcceptFiles);
    QSignalSpy spy(&form, &TLMForm::OnDropFiles);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, item.Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_EQ(enter.isAccepted(), item.Accepted);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, item.Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_EQ(drop.isAccepted(), item.Accepted);
    if (item.Accepted) {
      ASSERT_EQ(spy.count(), 1);
      EXPECT_EQ(spy[0][0].toStringList(), QStringList({QStringLiteral("/tmp/a b.xml"), longPath}));
    } else {
      EXPECT_EQ(spy.count(), 0);
    }
  }
}

QPoint Centred(const QRect& area, const QSize& size) {
  return {area.left() + (area.width() - size.width()) / 2,
          area.top() + (area.height() - size.height()) / 2};
}

TEST(LMFormCenterTest, CentresOverAFormAScreenOrTheDesktop) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect workArea = primary->availableGeometry();
  TLMForm owner;
  owner.setGeometry(101, 80, 401, 300);

  TLMForm form;
  form.resize(200, 101);
  form.CenterTo(&owner);
  EXPECT_EQ(form.pos(), QPoint(101 + 100, 80 + 99)); // halves rounded towards zero

  form.resize(601, 500); // larger than the owner: negative halves
  form.CenterTo(&owner);
  EXPECT_EQ(form.pos(), QPoint(101 - 100, 80 - 100));

  form.resize(301, 201);
  struct TCase {
    const char* Name;
    std::function<void()> Center;
    QRect Area;
  };
  const TCase cases[] = {
      {"no form", [&] { form.CenterTo(nullptr); }, workArea},
      {"desktop", [&] { form.CenterToDesktop(); }, primary->virtualGeometry()},
      {"monitor 0", [&] { form.CenterToMonitor(0); },
       QGuiApplication::screens()[0]->availableGeometry()},
      {"monitor -1", [&] { form.CenterToMonitor(-1); }, workArea},
      {"monitor past the end",
       [&] { form.CenterToMonitor(static_cast<int>(QGuiApplication::screens().size())); },
       workArea},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Name);
    form.move(3, 4);
    item.Center();
    EXPECT_EQ(form.pos(), Centred(item.Area, QSize(301, 201)));
  }
}

TEST(LMFormCenterTest, NewWindowStartsCentredOnTheWorkArea) {
  const TLMForm form;
  EXPECT_EQ(form.pos(),
            Centred(QGuiApplication::primaryScreen()->availableGeometry(), form.size()));
  EXPECT_GT(form.UniqueId(), 0);
}

} // namespace
} // namespace ostrel::gui
