#include "gui/layout/LayoutManagerVSTLayout.h"

#include "LayoutTestFolder.h"
#include "core/settings/SettingsErrors.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::gui {
namespace {

constexpr int kColumns = 4;
constexpr const char* kLayoutSection = "Twnd_Test\\vstDevices\\Layout";
constexpr const char* kDefaultSection = "Twnd_Test\\vstDevices\\Layout\\Default";

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A window with the device tree as built: four columns of 80 pixels, sorted by the first.
struct TTreeWindow {
  explicit TTreeWindow(QStandardItemModel& model) {
    Window.setObjectName("Twnd_Test");
    Tree = new QTreeView(&Window);
    Tree->setObjectName("vstDevices");
    Tree->setModel(&model);
    Tree->setSortingEnabled(true);
    for (int column = 0; column < kColumns; ++column) {
      Tree->header()->resizeSection(column, 80);
    }
    Tree->sortByColumn(0, Qt::AscendingOrder);
  }

  [[nodiscard]] std::vector<int> VisualOrder() const {
    std::vector<int> order;
    for (int visual = 0; visual < kColumns; ++visual) {
      order.push_back(Tree->header()->logicalIndex(visual));
    }
    return order;
  }

  QWidget Window;
  QTreeView* Tree = nullptr;
};

class LayoutManagerVSTLayoutTest : public TLayoutTestFolder {
protected:
  void SetUp() override {
    TLayoutTestFolder::SetUp();
    FModel.setColumnCount(kColumns);
    const char* second[] = {"b", "c", "a"};
    for (int row = 0; row < 3; ++row) {
      FModel.appendRow({new QStandardItem(QString::number(row)), new QStandardItem(second[row]),
                        new QStandardItem("x"), new QStandardItem("y")});
    }
  }

  std::unique_ptr<TLayoutManager> Register(TTreeWindow& window, bool readOnly = false) {
    auto manager = std::make_unique<TLayoutManager>(&window.Window);
    manager->SetReadOnly(readOnly);
    manager->SetStorage(FStorage);
    EXPECT_EQ(manager->Add(window.Tree, {}, 0, &TLayoutManagerVSTLayout::Create), 0);
    return manager;
  }

  static ILayoutManagerControlLayout& LayoutOf(const TLayoutManager& manager) {
    return *manager.GetControl(0).Layout();
  }

  QStandardItemModel FModel;
};

TEST_F(LayoutManagerVSTLayoutTest, ColumnsSortAndGridLinesSurviveARestart) {
  {
    TTreeWindow window(FModel);
    auto manager = Register(window);
    QHeaderView* header = window.Tree->header();
    header->resizeSection(0, 150);
    header->resizeSection(2, 95);
    header->setSectionHidden(2, true);
    header->moveSection(3, 0); // order: 3 0 1 2
    window.Tree->sortByColumn(1, Qt::DescendingOrder);
    window.Tree->setProperty("VertGridLines", true);
    manager->Save();
  }
  const std::vector<std::string> lines = SectionLines(kLayoutSection);
  const std::vector<std::string> expectedStart = {"ColWidth000=150", "ColVis000=1", "ColPos000=1",
                                                  "ColWidth001=80",  "ColVis001=1", "ColPos001=2",
                                                  "ColWidth002=95",  "ColVis002=0", "ColPos002=3",
                                                  "ColWidth003=80",  "ColVis003=1", "ColPos003=0"};
  ASSERT_GE(lines.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), expectedStart);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.end()),
            (std::vector<std::string>{"SortColumn=1", "SortDirection=1", "HorzGridLines=0",
                                      "VertGridLines=1", "FullVertGridLines=0"}));
  EXPECT_TRUE(Contains(SectionLines(kDefaultSection), "ColWidth000=80"))
      << "the layout as built became the default at registration";

  TTreeWindow window(FModel);
  auto manager = Register(window);
  int resizes = 0;
  QObject::connect(window.Tree->header(), &QHeaderView::sectionResized,
                   [&resizes](int /*column*/, int /*oldSize*/, int /*newSize*/) { ++resizes; });
  manager->Restore();
  EXPECT_EQ(resizes, 0) << "column-resize listeners hear nothing of the load";
  QHeaderView* header = window.Tree->header();
  EXPECT_EQ(header->sectionSize(0), 150);
  EXPECT_EQ(header->sectionSize(1), 80);
  EXPECT_TRUE(header->isSectionHidden(2));
  EXPECT_EQ(window.VisualOrder(), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(FModel.item(0, 1)->text(), "c") << "the rows follow the restored sort";
  EXPECT_TRUE(window.Tree->property("VertGridLines").toBool());
  EXPECT_FALSE(window.Tree->property("HorzGridLines").toBool());
  header->showSection(2);
  EXPECT_EQ(header->sectionSize(2), 95) << "a hidden column keeps its width";
  EXPECT_FALSE(FStorage->GetOpened());
}

TEST_F(LayoutManagerVSTLayoutTest, DefaultLayoutIsWrittenOnceAndLoadedOnlyWhenPresent) {
  // Read-only at registration: no default written, and "Set to default" changes nothing.
  TTreeWindow window(FModel);
  auto manager = Register(window, true);
  EXPECT_TRUE(SectionLines(kDefaultSection).empty());
  window.Tree->header()->resizeSection(0, 120);
  window.Tree->header()->moveSection(1, 0);
  LayoutOf(*manager).RestoreDefault();
  EXPECT_EQ(window.Tree->header()->sectionSize(0), 120);
  EXPECT_EQ(window.VisualOrder(), (std::vector<int>{1, 0, 2, 3}));

  // "Save layout" creates the missing default from what is shown, then keeps it.
  LayoutOf(*manager).Save();
  EXPECT_TRUE(Contains(SectionLines(kDefaultSection), "ColWidth000=120"));
  EXPECT_TRUE(Contains(SectionLines(kLayoutSection), "ColWidth000=120"));
  window.Tree->header()->resizeSection(0, 60);
  LayoutOf(*manager).Save();
  EXPECT_TRUE(Contains(SectionLines(kDefaultSection), "ColWidth000=120"));
  EXPECT_TRUE(Contains(SectionLines(kLayoutSection), "ColWidth000=60"));

  window.Tree->header()->resizeSection(0, 33);
  LayoutOf(*manager).RestoreDefault();
  EXPECT_EQ(window.Tree->header()->sectionSize(0), 120);
  EXPECT_EQ(window.VisualOrder(), (std::vector<int>{1, 0, 2, 3}));
  LayoutOf(*manager).Restore();
  EXPECT_EQ(window.Tree->header()->sectionSize(0), 60);

  LayoutOf(*manager).SaveDefault(true);
  EXPECT_TRUE(Contains(SectionLines(kDefaultSection), "ColWidth000=60"));

  LayoutOf(*manager).DeleteData();
  EXPECT_TRUE(SectionLines(kLayoutSection).empty());
  EXPECT_FALSE(SectionLines(kDefaultSection).empty()) << "only the layout section goes";
  EXPECT_FALSE(FStorage->GetOpened());
}

TEST_F(LayoutManagerVSTLayoutTest, OnlyATreeTakesTheColumnLayout) {
  QWidget window;
  window.setObjectName("Twnd_Test");
  auto* label = new QLabel(&window);
  label->setObjectName("lblStatus");
  TLayoutManager manager(&window);
  manager.SetStorage(FStorage);
  try {
    manager.Add(label, {}, 0, &TLayoutManagerVSTLayout::Create);
    FAIL() << "a label took the tree layout";
  } catch (const settings::ELayoutManager& error) {
    EXPECT_STREQ(error.what(), "TLayoutManagerVSTLayout: Control is not TVirtualStringTree");
  }
  EXPECT_EQ(manager.Count(), 0) << "a failed registration leaves nothing behind";
  EXPECT_EQ(manager.Add(label, {}, 0), 0);

  TLayoutManagerVSTLayout layout;
  EXPECT_THROW(layout.BindControl(&manager.GetControl(0)), settings::ELayoutManager);
  EXPECT_EQ(layout.BoundControl(), nullptr);
  layout.Save(); // unbound: nothing to do
  layout.Restore();
  EXPECT_FALSE(std::filesystem::exists(FileName()));
}

} // namespace
} // namespace ostrel::gui
