#include "core/settings/LayoutManagerMRU.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/SettingsErrors.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace ostrel::settings {
namespace {

namespace fs = std::filesystem;
using TItems = std::vector<std::string>;

class TRecordingMenu : public ILayoutManagerMRUMenu {
public:
  void Rebuild(const std::vector<std::string>& items, int startImageIndex) override {
    Items = items;
    StartImageIndex = startImageIndex;
    ++Rebuilds;
  }
  void RemoveEntries() override { Items.clear(); }

  TItems Items;
  int StartImageIndex = -1;
  int Rebuilds = 0;
};

class LayoutManagerMRUTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-mru-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FStorage = std::make_shared<TLayoutManagerINIStorage>(FFolder / "Ostrel.ini");
  }
  void TearDown() override {
    FStorage.reset();
    fs::remove_all(FFolder);
  }
  std::string FileText() const {
    std::ifstream in(FFolder / "Ostrel.ini");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFileText(const std::string& text) const {
    std::ofstream(FFolder / "Ostrel.ini") << text;
  }

  fs::path FFolder;
  std::shared_ptr<TLayoutManagerINIStorage> FStorage;
};

TEST_F(LayoutManagerMRUTest, ListRules) {
  struct TCase {
    const char* Name;
    std::uint8_t MaxItems;
    TItems Start;
    std::function<void(TLayoutManagerMRU&)> Act;
    TItems Expected;
  };
  const TCase cases[] = {
      {"add appends at the end", 10, {"a", "b"}, [](auto& m) { m.Add("c"); }, {"a", "b", "c"}},
      {"a duplicate in another case changes nothing",
       10,
       {"/x/A.csv", "b"},
       [](auto& m) { m.Add("/X/a.CSV"); },
       {"/x/A.csv", "b"}},
      {"full list drops the oldest",
       3,
       {"a", "b", "c"},
       [](auto& m) { m.Add("d"); },
       {"b", "c", "d"}},
      {"remove ignores case", 10, {"a", "B", "c"}, [](auto& m) { m.Remove("b"); }, {"a", "c"}},
      {"remove of an absent item", 10, {"a"}, [](auto& m) { m.Remove("z"); }, {"a"}},
      {"delete by position", 10, {"a", "b", "c"}, [](auto& m) { m.Delete(0); }, {"b", "c"}},
      {"clear", 10, {"a", "b"}, [](auto& m) { m.Clear(); }, {}},
      {"a smaller maximum keeps the first items",
       10,
       {"1", "2", "3", "4", "5", "6", "7", "8"},
       [](auto& m) { m.SetMaxItems(5); },
       {"1", "2", "3", "4", "5"}},
      {"maximum 0 is ignored",
       3,
       {"a", "b", "c"},
       [](auto& m) {
         m.SetMaxItems(0);
         m.Add("d");
       },
       {"b", "c", "d"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLayoutManagerMRU mru;
    for (const auto& item : c.Start) {
      mru.Add(item);
    }
    mru.SetMaxItems(c.MaxItems);
    TRecordingMenu menu;
    mru.SetMenu(&menu);
    c.Act(mru);
    EXPECT_EQ(mru.Items(), c.Expected);
    EXPECT_EQ(menu.Items, c.Expected) << "the menu follows the list";
    mru.SetMenu(nullptr);
  }
  TLayoutManagerMRU mru;
  mru.Add("a");
  EXPECT_EQ(mru.IndexOf("A"), 0);
  EXPECT_EQ(mru.IndexOf("b"), -1);
  EXPECT_EQ(mru.GeItem(0), "a");
  EXPECT_THROW(mru.Delete(1), std::out_of_range);
}

TEST_F(LayoutManagerMRUTest, SaveAndRestore) {
  TLayoutManagerMRU mru;
  mru.SetStorage(FStorage);
  for (int i = 0; i < 12; ++i) {
    mru.Add("/home/admin/list" + std::to_string(i) + ".csv");
  }
  mru.Save();
  EXPECT_FALSE(FStorage->GetOpened());
  const std::string text = FileText();
  EXPECT_TRUE(text.starts_with("[MRU]\nCount=10\n000=/home/admin/list2.csv\n"
                               "001=/home/admin/list3.csv\n"))
      << text;
  EXPECT_NE(text.find("009=/home/admin/list11.csv\n"), std::string::npos);

  TLayoutManagerMRU restored;
  restored.SetStorage(FStorage);
  TRecordingMenu menu;
  restored.SetMenu(&menu);
  restored.SetStartImageIndex(4);
  restored.Restore();
  EXPECT_EQ(restored.Items(), mru.Items());
  EXPECT_EQ(menu.Items, mru.Items());
  EXPECT_EQ(menu.StartImageIndex, 4);
  restored.SetMenu(nullptr);

  mru.Clear();
  mru.Save();
  EXPECT_EQ(FileText(), "") << "an empty list removes the section";
}

TEST_F(LayoutManagerMRUTest, RestoreKeepsLongListsAndSkipsGaps) {
  std::string text = "[Settings]\nICMP=1\n\n[MRU]\nCount=21\n";
  for (int i = 0; i < 21; ++i) {
    if (i == 3) {
      text += "003=\n";  // empty entry
    } else if (i != 7) { // 007 missing
      text += fmt::format("{:03d}=/f{}\n", i, i);
    }
  }
  WriteFileText(text);
  TLayoutManagerMRU mru;
  mru.SetMaxItems(15);
  mru.SetStorage(FStorage);
  mru.Add("/discarded");
  mru.Restore();
  ASSERT_EQ(mru.Count(), 19) << "20 - 2 gaps: no trimming to the maximum on restore";
  EXPECT_EQ(mru.GeItem(3), "/f4");
  mru.Add("/new");
  EXPECT_EQ(mru.Count(), 15);
  EXPECT_EQ(mru.GeItem(14), "/new");
  EXPECT_EQ(mru.GeItem(0), "/f6");
  mru.Save();
  EXPECT_EQ(FileText().substr(0, 18), "[Settings]\nICMP=1\n") << "other sections stay";
}

TEST_F(LayoutManagerMRUTest, WithoutStorageRaisesAndKeepsTheList) {
  TLayoutManagerMRU mru;
  mru.Add("a");
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "Save" : "Restore");
    try {
      save ? mru.Save() : mru.Restore();
      FAIL() << "no error";
    } catch (const ELayoutManagerMRU& error) {
      EXPECT_STREQ(error.what(), "TLayoutManagerMRU: Storage is not assigned");
    }
    EXPECT_EQ(mru.Items(), TItems{"a"});
  }
}

TEST_F(LayoutManagerMRUTest, StorageErrorsCloseTheStorageAndPropagate) {
  TLayoutManagerMRU mru;
  mru.SetStorage(FStorage);
  mru.Add("/bad\nname");
  EXPECT_THROW(mru.Save(), ESettingsFile);
  EXPECT_FALSE(FStorage->GetOpened());
}

TEST_F(LayoutManagerMRUTest, ClickReportsTheItem) {
  TLayoutManagerMRU mru;
  mru.Add("/a.csv");
  mru.Add("/b.csv");
  std::string clicked;
  mru.SetOnMenuClick([&](TLayoutManagerMRU& sender, const std::string& item) {
    EXPECT_EQ(&sender, &mru);
    clicked = item;
    sender.Add("/c.csv"); // a handler may change the list
  });
  mru.ClickItem(1);
  EXPECT_EQ(clicked, "/b.csv");
  clicked.clear();
  mru.ClickItem(7);
  EXPECT_EQ(clicked, "");
}

} // namespace
} // namespace ostrel::settings
