#include "gui/layout/LayoutManager.h"
#include "core/settings/SectionNames.h"

#include "LayoutTestFolder.h"
#include "core/settings/SettingsErrors.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ostrel::gui {

// A registered object with one Qt property of every kind the engine stores, and some it skips.
class TPropertyHolder : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Number MEMBER Number)
  Q_PROPERTY(qint64 Big MEMBER Big)
  Q_PROPERTY(short Small MEMBER Small)
  Q_PROPERTY(bool Flag MEMBER Flag)
  Q_PROPERTY(TColour Colour MEMBER Colour)
  Q_PROPERTY(Qt::Alignment Alignment MEMBER Alignment)
  Q_PROPERTY(double Ratio MEMBER Ratio)
  Q_PROPERTY(QString Text MEMBER Text)
  Q_PROPERTY(QChar Letter MEMBER Letter)
  Q_PROPERTY(QStringList Items MEMBER Items)
  Q_PROPERTY(QLabel* Buddy MEMBER Buddy)
  Q_PROPERTY(QSize Extent MEMBER Extent)

public:
  enum TColour { Red, Green, Blue };
  Q_ENUM(TColour)

  using QObject::QObject;

  int Number = 0;
  qint64 Big = 0;
  short Small = 0;
  bool Flag = false;
  TColour Colour = Red;
  Qt::Alignment Alignment = Qt::AlignLeft;
  double Ratio = 0.0;
  QString Text;
  QChar Letter;
  QStringList Items;
  QLabel* Buddy = nullptr;
  QSize Extent;
};

namespace {

const std::vector<std::string> kAllProperties = {
    "Number", "Big",    "Small", "flag",  "Colour", "Alignment",     "Ratio",
    "TEXT",   "Letter", "Items", "Buddy", "Extent", "NoSuchProperty"};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class LayoutManagerTest : public TLayoutTestFolder {
protected:
  std::unique_ptr<TLayoutManager> MakeManager(QWidget* owner) {
    auto manager = std::make_unique<TLayoutManager>(owner);
    manager->SetStorage(FStorage);
    return manager;
  }
};

void ShowAt(QWidget& window, const QRect& geometry) {
  window.setGeometry(geometry);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.setGeometry(geometry); // the platform may place a newly shown window itself
}

TEST_F(LayoutManagerTest, WindowComesBackWhereItWasAndTheFileReadsPlainly) {
  const QRect placed(120, 80, 640, 420);
  std::string suffix;
  {
    QWidget window;
    window.setObjectName("Twnd_Test");
    auto manager = MakeManager(&window);
    ASSERT_EQ(manager->Add(&window, {}, kAllLayoutOptions), 0);
    ShowAt(window, placed);
    suffix = manager->MonitorSuffix(window);
    manager->Save();
    EXPECT_FALSE(FStorage->GetOpened()) << "every save leaves the file closed";
  }
  ASSERT_EQ(suffix, GetWindowMonitorSuffix(QWidget()));
  const std::string expected = "[Twnd_Test]\n"
                               "Size" +
                               suffix +
                               "=640,420\n"
                               "Pos" +
                               suffix +
                               "=120,80\n"
                               "Align=0\n"
                               "State=0\n"
                               "Style=0\n";
  EXPECT_EQ(FileText(), expected);

  QWidget reopened;
  reopened.setObjectName("Twnd_Test");
  reopened.setGeometry(10, 10, 300, 200);
  auto manager = MakeManager(&reopened);
  manager->Add(&reopened, {}, kAllLayoutOptions);
  manager->Restore();
  EXPECT_EQ(reopened.geometry(), placed);
  EXPECT_FALSE(reopened.isMaximized());
  EXPECT_FALSE(FStorage->GetOpened()) << "every restore leaves the file closed";
}

TEST_F(LayoutManagerTest, EachMonitorArrangementKeepsItsOwnPositionAndSize) {
  std::string suffix = "(1920x1080x96)";
  const auto suffixOf = [&suffix](const QWidget& /*window*/) { return suffix; };
  const QRect first(100, 100, 500, 300);
  const QRect second(2000, 50, 800, 600);
  {
    QWidget window;
    window.setObjectName("Twnd_Test");
    auto manager = MakeManager(&window);
    manager->SetMonitorSuffixFunction(suffixOf);
    manager->Add(&window, {}, loPosition | loSize);
    window.setGeometry(first);
    manager->Save();
    suffix = "(3840x1080x96)";
    window.setGeometry(second);
    manager->Save();
  }
  const std::vector<std::string> lines = SectionLines("Twnd_Test");
  for (const char* line : {"Pos(1920x1080x96)=100,100", "Size(1920x1080x96)=500,300",
                           "Pos(3840x1080x96)=2000,50", "Size(3840x1080x96)=800,600"}) {
    EXPECT_TRUE(Contains(lines, line)) << line;
  }

  struct TCase {
    const char* Suffix;
    QRect Expected;
  };
  const QRect current(10, 20, 300, 200);
  for (const TCase& c : {TCase{"(1920x1080x96)", first}, TCase{"(3840x1080x96)", second},
                         TCase{"(1280x1024x120)", current}}) {
    SCOPED_TRACE(c.Suffix);
    suffix = c.Suffix;
    QWidget window;
    window.setObjectName("Twnd_Test");
    window.setGeometry(current);
    auto manager = MakeManager(&window);
    manager->SetMonitorSuffixFunction(suffixOf);
    manager->Add(&window, {}, loPosition | loSize);
    manager->Restore();
    EXPECT_EQ(window.geometry(), c.Expected);
  }
}

TEST_F(LayoutManagerTest, MaximisedKeepsTheNormalGeometryAndMinimisedWritesNoState) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  auto manager = MakeManager(&window);
  manager->Add(&window, {}, kAllLayoutOptions);
  ShowAt(window, QRect(100, 100, 500, 300));
  const std::string suffix = manager->MonitorSuffix(window);
  manager->Save();
  window.showMaximized();
  QTest::qWait(20);
  ASSERT_TRUE(window.isMaximized());
  manager->Save();
  std::vector<std::string> lines = SectionLines("Twnd_Test");
  EXPECT_TRUE(Contains(lines, "Size" + suffix + "=500,300"));
  EXPECT_TRUE(Contains(lines, "Pos" + suffix + "=100,100"));
  EXPECT_TRUE(Contains(lines, "State=2"));

  {
    QWidget reopened;
    reopened.setObjectName("Twnd_Test");
    auto other = MakeManager(&reopened);
    other->Add(&reopened, {}, kAllLayoutOptions);
    other->Restore();
    EXPECT_TRUE(reopened.isMaximized());
    EXPECT_EQ(reopened.geometry().size(), QSize(500, 300)) << "the normal size under the state";
  }

  FStorage->DeleteValue("Twnd_Test", "State");
  FStorage->Close();
  window.setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(window.isMinimized());
  manager->Save();
  lines = SectionLines("Twnd_Test");
  EXPECT_FALSE(Contains(lines, "State=0") || Contains(lines, "State=1") ||
               Contains(lines, "State=2"));
  EXPECT_TRUE(Contains(lines, "Size" + suffix + "=500,300"));
}

TEST_F(LayoutManagerTest, StayOnTopIsRestoredForSecondaryWindowsOnly) {
  QWidget main;
  main.setObjectName("Twnd_Main");
  {
    QDialog dialog(&main);
    dialog.setObjectName("Twnd_Dialog");
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto manager = MakeManager(&dialog);
    manager->Add(&dialog, {}, loStyle);
    manager->Save();
  }
  EXPECT_TRUE(Contains(SectionLines("Twnd_Dialog"), "Style=3"));

  QDialog dialog(&main);
  dialog.setObjectName("Twnd_Dialog");
  auto manager = MakeManager(&dialog);
  manager->Add(&dialog, {}, loStyle);
  manager->Restore();
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  FStorage->WriteInteger("Twnd_Main", "Style", 3);
  FStorage->Close();
  auto mainManager = MakeManager(&main);
  mainManager->Add(&main, {}, loStyle);
  mainManager->Restore();
  EXPECT_FALSE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      << "the main window keeps the style it was built with";
}

TEST_F(LayoutManagerTest, LayoutReadOnlyIsKeptForWindowsThatHaveTheProperty) {
  {
    QWidget window;
    window.setObjectName("Twnd_Form");
    window.setProperty("LayoutReadOnly", true);
    QWidget plain;
    plain.setObjectName("Twnd_Plain");
    auto manager = MakeManager(nullptr);
    manager->Add(&window, {}, 0);
    manager->Add(&plain, {}, 0);
    manager->Save();
  }
  EXPECT_EQ(SectionLines("Twnd_Form"), std::vector<std::string>{"LayoutReadOnly=1"});
  EXPECT_TRUE(SectionLines("Twnd_Plain").empty());

  QWidget window;
  window.setObjectName("Twnd_Form");
  window.setProperty("LayoutReadOnly", false);
  auto manager = MakeManager(nullptr);
  manager->Add(&window, {}, 0);
  manager->Restore();
  EXPECT_TRUE(window.property("LayoutReadOnly").toBool());
}

TEST_F(LayoutManagerTest, ChildControlKeepsItsOwnGeometryVisibilityAndEnabledState) {
  {
    QWidget window;
    window.setObjectName("Twnd_Test");
    auto* edit = new QLineEdit(&window);
    edit->setObjectName("edAddress");
    edit->setGeometry(7, 9, 150, 30);
    window.setEnabled(false);
    auto manager = MakeManager(&window);
    manager->Add(edit, {"Text"}, kAllLayoutOptions);
    edit->setText("10.0.0.1");
    // The window is hidden and disabled: the edit's own settings count.
    manager->Save();
  }
  EXPECT_EQ(SectionLines("Twnd_Test\\edAddress"),
            (std::vector<std::string>{"Width=150", "Height=30", "Left=7", "Top=9", "Visible=1",
                                      "Enabled=1", "Text=10.0.0.1"}));
  FStorage->WriteInteger("Twnd_Test\\edOther", "Visible", 0);
  FStorage->WriteInteger("Twnd_Test\\edOther", "Enabled", 0);
  FStorage->Close();

  QWidget window;
  window.setObjectName("Twnd_Test");
  auto* edit = new QLineEdit(&window);
  edit->setObjectName("edAddress");
  edit->hide();
  edit->setEnabled(false);
  auto* other = new QLineEdit(&window);
  other->setObjectName("edOther");
  auto manager = MakeManager(&window);
  manager->Add(edit, {"Text"}, kAllLayoutOptions);
  manager->Add(other, {}, loState);
  manager->Restore();
  EXPECT_EQ(edit->geometry(), QRect(7, 9, 150, 30));
  EXPECT_FALSE(edit->isHidden());
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_EQ(edit->text(), "10.0.0.1");
  EXPECT_TRUE(other->isHidden());
  EXPECT_FALSE(other->isEnabled());
}

TEST_F(LayoutManagerTest, RegistrationRules) {
  QWidget window;
  QObject plain;
  TLayoutManager manager(&window);
  EXPECT_EQ(manager.Add(nullptr, {}), -1);
  EXPECT_EQ(manager.Add(static_cast<QWidget*>(nullptr), {}, kAllLayoutOptions), -1);
  EXPECT_EQ(manager.Add(&window, {"b", "A", "a", "B", "c"}, kAllLayoutOptions), 0);
  EXPECT_EQ(manager.Add(&window, {}, 0), -1);
  EXPECT_EQ(manager.Add(static_cast<QObject*>(&window), {}), -1);
  EXPECT_EQ(manager.Add(&plain, {}), 1);
  EXPECT_EQ(manager.Count(), 2);

  const TLayoutManagerControl& entry = manager.GetControl(0);
  EXPECT_EQ(entry.Properties(), (std::vector<std::string>{"A", "b", "c"}))
      << "sorted without regard to case, the first spelling kept";
  EXPECT_EQ(entry.Options(), kAllLayoutOptions);
  manager.SetOptions(&window, loSize);
  EXPECT_EQ(entry.Options(), loSize);
  manager.GetControl(1).SetOptions(kAllLayoutOptions);
  EXPECT_EQ(manager.GetControl(1).Options(), 0U) << "options apply to widgets only";
  EXPECT_THROW((void)manager.GetControl(2), settings::ELayoutManager);

  EXPECT_EQ(manager.FindComponent(&plain), 1);
  manager.Delete(&window);
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(manager.FindComponent(&plain), 0);
  EXPECT_EQ(manager.FindComponent(&window), -1);
  EXPECT_EQ(manager.Add(&window, {}, 0), 1);
}

TEST_F(LayoutManagerTest, SectionNames) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  auto* outer = new QWidget(&window);
  outer->setObjectName("pnlOuter");
  auto* inner = new QWidget(outer);
  inner->setObjectName("pnlInner");
  auto* layout = new QVBoxLayout(inner);
  auto* edit = new QLineEdit;
  edit->setObjectName("edFirst");
  layout->addWidget(edit);
  QDialog dialog(&window); // a window of its own, though it has a parent
  dialog.setObjectName("Twnd_Dialog");
  auto* dialogEdit = new QLineEdit(&dialog);
  dialogEdit->setObjectName("edCommand");
  QWidget unnamed;
  auto* unnamedChild = new QLabel(&unnamed);
  unnamedChild->setObjectName("lblStatus");
  TPropertyHolder holder;
  QObject root;
  root.setObjectName("TThemeRoot");
  auto* action = new QObject(&root);
  action->setObjectName("acScan");

  struct TCase {
    const char* Name;
    QObject* Object;
    const char* Expected;
  };
  const TCase cases[] = {
      {"window with an object name", &window, "Twnd_Test"},
      {"window without one", &unnamed, "QWidget"},
      {"window with a parent", &dialog, "Twnd_Dialog"},
      {"child in nested widgets", edit, "Twnd_Test\\edFirst"},
      {"child of a secondary window", dialogEdit, "Twnd_Dialog\\edCommand"},
      {"child of an unnamed window", unnamedChild, "QWidget\\lblStatus"},
      {"object without parent", &holder, "TPropertyHolder"},
      {"object under another object", action, "TThemeRoot\\acScan"},
  };
  TLayoutManager manager(&window);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    manager.Add(c.Object, {});
    EXPECT_EQ(manager.GetControl(manager.FindComponent(c.Object)).Section(), c.Expected);
  }
}

TEST_F(LayoutManagerTest, PropertyKindsRoundTrip) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  auto* buddy = new QLabel(&window);
  buddy->setObjectName("lblBuddy");
  {
    TPropertyHolder holder(&window);
    holder.setObjectName("holder");
    holder.Number = -42;
    holder.Big = 5'000'000'000;
    holder.Small = 12;
    holder.Flag = true;
    holder.Colour = TPropertyHolder::Blue;
    holder.Alignment = Qt::AlignRight | Qt::AlignBottom;
    holder.Ratio = 0.1;
    holder.Text = QString::fromUtf8("Büro 3");
    holder.Letter = QChar('x');
    holder.Items = QStringList{"first", "second"};
    holder.Buddy = buddy;
    holder.Extent = QSize(3, 4);
    auto manager = MakeManager(&window);
    manager->Add(&holder, kAllProperties);
    manager->Save();
  }
  const std::vector<std::string> expected = {
      "Alignment=66", "Big=5000000000", "Buddy=lblBuddy", "Colour=2", "flag=1",
      "Letter=x",     "Number=-42",     "Ratio=0.1",      "Small=12", "TEXT=Büro 3"};
  EXPECT_EQ(SectionLines("Twnd_Test\\holder"), expected)
      << "sorted, as listed; the size and unknown names are skipped";
  EXPECT_EQ(SectionLines("Twnd_Test\\holder\\Items"),
            (std::vector<std::string>{"Count=2", "0=first", "1=second"}));

  TPropertyHolder holder(&window);
  holder.setObjectName("holder");
  holder.Items = QStringList{"built in"};
  auto manager = MakeManager(&window);
  manager->Add(&holder, kAllProperties);
  manager->Restore();
  EXPECT_EQ(holder.Number, -42);
  EXPECT_EQ(holder.Big, 5'000'000'000);
  EXPECT_EQ(holder.Small, 12);
  EXPECT_TRUE(holder.Flag);
  EXPECT_EQ(holder.Colour, TPropertyHolder::Blue);
  EXPECT_EQ(holder.Alignment, Qt::AlignRight | Qt::AlignBottom);
  EXPECT_DOUBLE_EQ(holder.Ratio, 0.1);
  EXPECT_EQ(holder.Text, QString::fromUtf8("Büro 3"));
  EXPECT_EQ(holder.Letter, QChar('x'));
  EXPECT_EQ(holder.Buddy, buddy);
  EXPECT_EQ(holder.Items, (QStringList{"built in", "first", "second"}))
      << "stored items are appended to what the list holds";
  manager->Restore();
  EXPECT_EQ(holder.Items, (QStringList{"built in", "first", "second", "first", "second"}));
}

TEST_F(LayoutManagerTest, StoredNumbersAndReferencesAreReadWithCare) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  auto* label = new QLabel(&window);
  label->setObjectName("lblOwn");
  auto* notALabel = new QLineEdit(&window);
  notALabel->setObjectName("edNotALabel");
  QWidget other;
  other.setObjectName("Twnd_Other");
  auto* otherLabel = new QLabel(&other);
  otherLabel->setObjectName("lblElsewhere");

  struct TCase {
    const char* Name;
    const char* Number;
    int ExpectedNumber;
    const char* Buddy;
    QLabel* ExpectedBuddy;
  };
  const TCase cases[] = {
      {"hexadecimal", "0x1F", 31, "LBLOWN", label},
      {"not a number", "twelve", 5, "edNotALabel", nullptr},
      {"does not fit an int", "5000000000", 5, "lblMissing", nullptr},
      {"other window by name", "-7", -7, "Twnd_Other.lblElsewhere", otherLabel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FStorage->WriteString("Twnd_Test\\holder", "Number", c.Number);
    FStorage->WriteString("Twnd_Test\\holder", "Buddy", c.Buddy);
    FStorage->Close();
    TPropertyHolder holder(&window);
    holder.setObjectName("holder");
    holder.Number = 5;
    auto manager = MakeManager(&window);
    manager->Add(&holder, {"Number", "Buddy"});
    manager->Restore();
    EXPECT_EQ(holder.Number, c.ExpectedNumber);
    EXPECT_EQ(holder.Buddy, c.ExpectedBuddy);
  }

  // A reference into another window is written with that window's name.
  TPropertyHolder holder(&window);
  holder.setObjectName("holder");
  holder.Buddy = otherLabel;
  auto manager = MakeManager(&window);
  manager->Add(&holder, {"Buddy"});
  manager->Save();
  EXPECT_TRUE(Contains(SectionLines("Twnd_Test\\holder"), "Buddy=Twnd_Other.lblElsewhere"));
  holder.Buddy = nullptr;
  manager->Save();
  EXPECT_FALSE(Contains(SectionLines("Twnd_Test\\holder"), "Buddy=Twnd_Other.lblElsewhere"))
      << "an empty reference removes the key";
}

// Numbers from the settings file are brought into their ranges before
// use: a window cannot become larger than 16384 pixels (its backing store would take the memory),
// positions stay within 16-bit coordinates, and a text list's "Count" of millions appends only the
// items the file holds.
TEST_F(LayoutManagerTest, StoredGeometryAndCountsAreClamped) {
  FStorage->WriteString("Twnd_Test\\edAddress", "Width", "99999999999");
  FStorage->WriteString("Twnd_Test\\edAddress", "Height", "-5");
  FStorage->WriteString("Twnd_Test\\edAddress", "Left", "-9223372036854775807");
  FStorage->WriteString("Twnd_Test\\edAddress", "Top", "4000000000");
  FStorage->WriteString("Twnd_Test\\holder\\Items", "Count", "5000000");
  FStorage->WriteString("Twnd_Test\\holder\\Items", "0", "only");
  FStorage->WriteString("Twnd_Test\\holder", "Ratio", "nan");
  FStorage->Close();
  QWidget window;
  window.setObjectName("Twnd_Test");
  auto* edit = new QLineEdit(&window);
  edit->setObjectName("edAddress");
  TPropertyHolder holder(&window);
  holder.setObjectName("holder");
  holder.Ratio = 0.5;
  auto manager = MakeManager(&window);
  manager->Add(edit, {}, kAllLayoutOptions);
  manager->Add(&holder, {"Items", "Ratio"});
  manager->Restore();
  EXPECT_EQ(edit->width(), settings::kMaxWindowExtent);
  EXPECT_EQ(edit->height(), 0);
  EXPECT_EQ(edit->x(), -settings::kMaxCoordinate);
  EXPECT_EQ(edit->y(), settings::kMaxCoordinate);
  EXPECT_EQ(holder.Items, QStringList{"only"});
  EXPECT_EQ(holder.Ratio, 0.5) << "NaN does not reach the property";
}

TEST_F(LayoutManagerTest, ShorterTextListReplacesTheStoredOne) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  TPropertyHolder holder(&window);
  holder.setObjectName("holder");
  auto manager = MakeManager(&window);
  manager->Add(&holder, {"Items"});
  holder.Items = QStringList{"a", "b", "c"};
  manager->Save();
  holder.Items = QStringList{"z"};
  manager->Save();
  EXPECT_EQ(SectionLines("Twnd_Test\\holder\\Items"), (std::vector<std::string>{"Count=1", "0=z"}));
  holder.Items.clear();
  manager->Save();
  EXPECT_TRUE(SectionLines("Twnd_Test\\holder\\Items").empty())
      << "an emptied list must not bring its old items back";
}

TEST_F(LayoutManagerTest, FullRestoreRunsEventsAndBlocksSaving) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  window.setGeometry(10, 10, 300, 200);
  auto manager = MakeManager(&window);
  manager->Add(&window, {}, kAllLayoutOptions);
  manager->StoredValues().AddItem("ThreadNumber", std::int64_t{50});
  std::vector<std::string> events;
  manager->OnBeforeRestore = [&](TLayoutManager& sender) {
    events.push_back("before restore");
    EXPECT_TRUE(sender.Restoring());
    sender.Save(); // must not write while restoring
  };
  manager->OnAfterRestore = [&](TLayoutManager& sender) {
    events.push_back("after restore");
    EXPECT_TRUE(sender.Restoring());
  };
  manager->OnBeforeSave = [&](TLayoutManager& /*sender*/) { events.push_back("before save"); };
  manager->OnAfterSave = [&](TLayoutManager& /*sender*/) { events.push_back("after save"); };
  manager->Restore();
  EXPECT_FALSE(manager->Restoring());
  EXPECT_FALSE(std::filesystem::exists(FileName())) << FileText();
  EXPECT_EQ(events, (std::vector<std::string>{"before restore", "after restore"}));

  manager->Save();
  EXPECT_EQ(events.back(), "after save");
  EXPECT_TRUE(Contains(SectionLines("Settings"), "ThreadNumber=50"));

  manager->OnAfterRestore = [](TLayoutManager& /*sender*/) {
    throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(manager->Restore(), std::runtime_error);
  EXPECT_FALSE(manager->Restoring()) << "cleared even when the restore fails";
}

TEST_F(LayoutManagerTest, ReadOnlyRestoresButSavesNothing) {
  FStorage->WriteString("Twnd_Test\\holder", "Number", "17");
  FStorage->WriteString("Settings", "Persistent", "1");
  FStorage->Close();
  const std::string before = FileText();

  QWidget window;
  window.setObjectName("Twnd_Test");
  TPropertyHolder holder(&window);
  holder.setObjectName("holder");
  auto manager = MakeManager(&window);
  manager->SetReadOnly(true);
  manager->Add(&holder, {"Number", "Text"});
  manager->StoredValues().AddItem("Persistent", false);
  manager->Restore();
  EXPECT_EQ(holder.Number, 17);
  EXPECT_EQ(std::get<bool>(manager->GetValueByName("persistent")), true);

  holder.Number = 99;
  holder.Text = "changed";
  manager->Save();
  manager->Save(&holder);
  EXPECT_EQ(FileText(), before);

  manager->SetReadOnly(false);
  manager->Save(&holder);
  EXPECT_TRUE(Contains(SectionLines("Twnd_Test\\holder"), "Number=99"));
}

TEST_F(LayoutManagerTest, StoredValuesComeBackAfterTheEntries) {
  {
    auto manager = MakeManager(nullptr);
    manager->StoredValues().AddItem("Registry", true);
    manager->SetValueByName("REGISTRY", false);
    manager->SetValueByName("StartIP", std::string("192.168.0.1"));
    manager->Save();
  }
  EXPECT_EQ(SectionLines("Settings"),
            (std::vector<std::string>{"Registry=0", "StartIP=192.168.0.1"}));

  auto manager = MakeManager(nullptr);
  settings::TLayoutManagerValues defaults;
  defaults.AddItem("Registry", true);
  defaults.AddItem("StartIP", std::string());
  manager->SetStoredValues(defaults);
  manager->Restore();
  EXPECT_EQ(std::get<bool>(manager->GetValueByName("Registry")), false);
  EXPECT_EQ(std::get<std::string>(manager->GetValueByName("StartIP")), "192.168.0.1");
  EXPECT_EQ(std::get<bool>(defaults.GetValueByName("Registry")), true) << "the manager copies";
}

// A bound layout that fails, to show that the file is closed on the way out.
class TFailingLayout : public ILayoutManagerControlLayout {
public:
  [[nodiscard]] TLayoutManagerControl* BoundControl() const override { return FControl; }
  void BindControl(TLayoutManagerControl* control) override { FControl = control; }
  void SaveDefault(bool /*force*/) override {}
  void Save() override { throw settings::ELayoutManager("layout save failed"); }
  void RestoreDefault() override {}
  void Restore() override { throw settings::ELayoutManager("layout restore failed"); }
  void DeleteData() override {}

private:
  TLayoutManagerControl* FControl = nullptr;
};

TEST_F(LayoutManagerTest, FailingEntryLeavesTheFileClosed) {
  FStorage->WriteInteger("Twnd_Test\\pnlSide", "Width", 80);
  FStorage->Close();
  QWidget window;
  window.setObjectName("Twnd_Test");
  auto* side = new QWidget(&window);
  side->setObjectName("pnlSide");
  auto manager = MakeManager(&window);
  manager->Add(side, {}, loSize, [] { return std::make_unique<TFailingLayout>(); });
  ASSERT_NE(manager->GetControl(0).Layout(), nullptr);
  EXPECT_EQ(manager->GetControl(0).Layout()->BoundControl(), &manager->GetControl(0));

  EXPECT_THROW(manager->Restore(), settings::ELayoutManager);
  EXPECT_FALSE(FStorage->GetOpened());
  EXPECT_FALSE(manager->Restoring());
  EXPECT_EQ(side->width(), 80);

  side->resize(90, 20);
  EXPECT_THROW(manager->Save(), settings::ELayoutManager);
  EXPECT_FALSE(FStorage->GetOpened());
  EXPECT_TRUE(Contains(SectionLines("Twnd_Test\\pnlSide"), "Width=90"))
      << "what was written before the failure is not lost";
}

TEST_F(LayoutManagerTest, DeleteDataClearAndStorageChange) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  TPropertyHolder first(&window);
  first.setObjectName("first");
  TPropertyHolder second(&window);
  second.setObjectName("second");
  auto manager = MakeManager(&window);
  manager->Add(&first, {"Number", "Items"});
  manager->Add(&second, {"Number"});
  first.Items = QStringList{"kept"};
  manager->Save();

  manager->DeleteData(&first);
  EXPECT_TRUE(SectionLines("Twnd_Test\\first").empty());
  EXPECT_FALSE(SectionLines("Twnd_Test\\first\\Items").empty()) << "sub-sections stay";
  EXPECT_FALSE(SectionLines("Twnd_Test\\second").empty());
  EXPECT_FALSE(FStorage->GetOpened());

  manager->Clear(true);
  EXPECT_EQ(manager->Count(), 0);
  EXPECT_TRUE(SectionLines("Twnd_Test\\second").empty());

  // A storage left open is closed when the manager moves to another one.
  (void)FStorage->ReadString("Settings", "Anything", {});
  ASSERT_TRUE(FStorage->GetOpened());
  auto other = std::make_shared<settings::TLayoutManagerINIStorage>(FFolder / "Other.ini");
  manager->SetStorage(other);
  EXPECT_FALSE(FStorage->GetOpened());
  manager->Add(&second, {"Number"});
  manager->Save();
  EXPECT_TRUE(std::filesystem::exists(FFolder / "Other.ini"));
}

} // namespace
} // namespace ostrel::gui

#include "LayoutManagerTest.moc"
