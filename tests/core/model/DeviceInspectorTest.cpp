#include "core/model/DeviceInspector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel::model {
namespace {

// An in-memory tree that records what the inspector routines do to it.
class TFakeTree final : public IInspectorTree {
public:
  struct TNode {
    TInspectorRow Row;
    TNode* Parent = nullptr;
    std::vector<std::unique_ptr<TNode>> Children;
    bool Expanded = false;
    bool HasButton = true;
  };

  void BeginUpdate() override { ++FUpdateDepth; }
  void EndUpdate() override { --FUpdateDepth; }
  TInspectorNode AddRow(TInspectorNode parent, const TInspectorRow& row) override {
    TNode* owner = parent == nullptr ? &FRoot : static_cast<TNode*>(parent);
    auto node = std::make_unique<TNode>();
    node->Row = row;
    node->Parent = owner;
    owner->Children.push_back(std::move(node));
    return owner->Children.back().get();
  }
  [[nodiscard]] std::vector<TInspectorNode> GetChildren(TInspectorNode parent) const override {
    const TNode* owner = parent == nullptr ? &FRoot : static_cast<const TNode*>(parent);
    std::vector<TInspectorNode> children;
    for (const auto& child : owner->Children) {
      children.push_back(child.get());
    }
    return children;
  }
  [[nodiscard]] TInspectorRow GetRow(TInspectorNode node) const override {
    return static_cast<const TNode*>(node)->Row;
  }
  void SetRow(TInspectorNode node, const TInspectorRow& row) override {
    if (FFailOnSetRow) {
      throw std::runtime_error("view is gone");
    }
    EXPECT_GT(FUpdateDepth, 0) << "values are written outside an update bracket";
    static_cast<TNode*>(node)->Row = row;
  }
  void DeleteChildren(TInspectorNode node) override { static_cast<TNode*>(node)->Children.clear(); }
  void SetExpanded(TInspectorNode node, bool expanded) override {
    static_cast<TNode*>(node)->Expanded = expanded;
  }
  void SetHasChildren(TInspectorNode node, bool hasChildren) override {
    static_cast<TNode*>(node)->HasButton = hasChildren;
  }

  [[nodiscard]] const TNode& Root() const { return FRoot; }
  [[nodiscard]] int UpdateDepth() const { return FUpdateDepth; }
  void FailOnSetRow() { FFailOnSetRow = true; }

  // The property row with the id, searched depth-first.
  [[nodiscard]] const TNode* Find(int id) const { return Find(FRoot, id); }

private:
  static const TNode* Find(const TNode& node, int id) {
    for (const auto& child : node.Children) {
      if (child->Row.Kind == TInspectorRowKind::Property && child->Row.Id == id) {
        return child.get();
      }
      if (const TNode* found = Find(*child, id)) {
        return found;
      }
    }
    return nullptr;
  }

  TNode FRoot;
  int FUpdateDepth = 0;
  bool FFailOnSetRow = false;
};

TEST(DeviceInspectorTest, BuildsTwoExpandedCategoriesWithTheirRows) {
  TFakeTree tree;
  InitDeviceInspector(tree);
  EXPECT_EQ(tree.UpdateDepth(), 0);
  const auto& top = tree.Root().Children;
  ASSERT_EQ(top.size(), 2U);
  struct TCategory {
    std::string Caption;
    std::vector<std::string> Rows;
  };
  const TCategory expected[] = {
      {"Network",
       {"Name", "IPv4", "IPv6", "Response Time", "MAC Address", "NIC Vendor", "TCP Ports"}},
      {"Device",
       {"Name", "Domain", "User", "OS", "Install Date", "Model", "Vendor", "BIOS", "CPU", "Memory",
        "Remote Time", "System UpTime", "UUID", "Description", "Contact", "Location", "Flags"}},
  };
  int nextId = 0;
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(expected[c].Caption);
    const auto& category = *top[c];
    EXPECT_EQ(category.Row.Caption, expected[c].Caption);
    EXPECT_EQ(category.Row.Kind, TInspectorRowKind::Category);
    EXPECT_EQ(category.Row.Id, kCategoryRowId);
    EXPECT_TRUE(category.Row.Expanded);
    EXPECT_TRUE(category.Expanded);
    ASSERT_EQ(category.Children.size(), expected[c].Rows.size());
    for (std::size_t r = 0; r < category.Children.size(); ++r) {
      const TInspectorRow& row = category.Children[r]->Row;
      SCOPED_TRACE(row.Caption);
      EXPECT_EQ(row.Caption, expected[c].Rows[r]);
      EXPECT_EQ(row.Kind, TInspectorRowKind::Property);
      EXPECT_EQ(row.Id, nextId++);
      EXPECT_EQ(row.ValueColor, TInspectorColor::Navy);
      EXPECT_EQ(row.Color, TInspectorColor::Window);
      EXPECT_EQ(row.ValueStyle, TFontStyles{});
      if (row.Caption == "CPU") {
        ASSERT_EQ(category.Children[r]->Children.size(), 2U);
        EXPECT_EQ(category.Children[r]->Children[0]->Row.Caption, "Count");
        EXPECT_EQ(category.Children[r]->Children[0]->Row.Id, nextId++);
        EXPECT_EQ(category.Children[r]->Children[1]->Row.Caption, "Frequency");
        EXPECT_EQ(category.Children[r]->Children[1]->Row.Id, nextId++);
      } else {
        EXPECT_TRUE(category.Children[r]->Children.empty());
      }
    }
  }
  EXPECT_EQ(nextId, kInspectorPropertyCount);
}

TNetObject SampleRecord() {
  TNetObject r;
  r.Name = "srv01";
  r.MachineName = "SRV01";
  r.IPv4Address = "192.168.1.10";
  r.PingTime = -1;
  r.PSTime = 12;
  r.NBTime = 3;
  r.ARPTime = -1;
  r.CPU = "Celeron";
  r.CPUFreq = 1800;
  r.CPUCount = 2;
  r.Memory = 2048;
  r.InstallDate = TDateTime{30000.5};
  r.RemoteTime = TDateTime::FromParts({2024, 1, 2, 14, 0, 5, 0});
  r.SystemUpTime = 3723000;
  r.Flags = 0x8003;
  return r;
}

TEST(DeviceInspectorTest, FillsValuesFromTheRecord) {
  TFakeTree tree;
  InitDeviceInspector(tree);
  FillDeviceInspector(tree, SampleRecord(), FixedFormatSettings());
  EXPECT_EQ(tree.UpdateDepth(), 0);
  struct TCase {
    int Id;
    std::string Value;
  };
  const TCase cases[] = {
      {0, "srv01"},
      {1, "192.168.1.10"},
      {3, ""}, // the port-probe and NetBIOS times are not shown here
      {7, "SRV01"},
      {11, "1982-02-18 12:00:00"},
      {15, "Celeron 1800 MHz"},
      {16, "2"},
      {17, "1800 MHz"},
      {18, "2048 MB"},
      {19, "2024-01-02 14:00:05"},
      {20, "01:02:03"},
      {25, "WORKSTATION,SERVER,SERVER_NT"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Id);
    ASSERT_NE(tree.Find(c.Id), nullptr);
    EXPECT_EQ(tree.Find(c.Id)->Row.Value, c.Value);
  }
}

TEST(DeviceInspectorTest, ResponseRowShowsOnlyPingAndArp) {
  const TFormatSettings fixed = FixedFormatSettings();
  TNetObject record;
  EXPECT_EQ(InspectorValueText(record, 3, fixed), "");
  record.ARPTime = 0;
  EXPECT_EQ(InspectorValueText(record, 3, fixed), "ARP: 0 ms");
  record.PingTime = 7;
  EXPECT_EQ(InspectorValueText(record, 3, fixed), "ICMP: 7 ms");
  EXPECT_EQ(InspectorValueText(record, kServerRowId, fixed), "");
  EXPECT_EQ(InspectorValueText(record, kInspectorPropertyCount, fixed), "");
}

TEST(DeviceInspectorTest, EmptyRecordLeavesEveryValueEmpty) {
  TFakeTree tree;
  InitDeviceInspector(tree);
  FillDeviceInspector(tree, TNetObject{}, FixedFormatSettings());
  for (int id = 0; id < kInspectorPropertyCount; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(tree.Find(id)->Row.Value, "");
  }
}

TEST(DeviceInspectorTest, ServerTypesBecomeChildRowsOfFlags) {
  TFakeTree tree;
  InitDeviceInspector(tree);
  TNetObject record = SampleRecord();
  FillDeviceInspector(tree, record, FixedFormatSettings());
  const TFakeTree::TNode* flags = tree.Find(kFlagsRowId);
  ASSERT_NE(flags, nullptr);
  std::vector<std::string> servers;
  for (const auto& child : flags->Children) {
    EXPECT_EQ(child->Row.Caption, "Server");
    EXPECT_EQ(child->Row.Id, kServerRowId);
    servers.push_back(child->Row.Value);
  }
  EXPECT_EQ(servers, (std::vector<std::string>{"WORKSTATION", "SERVER", "SERVER_NT"}));
  EXPECT_TRUE(flags->Expanded);

  // A second fill replaces the rows instead of adding to them.
  record.Flags = 0x1;
  FillDeviceInspector(tree, record, FixedFormatSettings());
  ASSERT_EQ(flags->Children.size(), 1U);
  EXPECT_EQ(flags->Children[0]->Row.Value, "WORKSTATION");

  record.Flags = 0;
  FillDeviceInspector(tree, record, FixedFormatSettings());
  EXPECT_TRUE(flags->Children.empty());
  EXPECT_FALSE(flags->HasButton);
}

TEST(DeviceInspectorTest, ClearEmptiesValuesAndRemovesServerRows) {
  TFakeTree tree;
  InitDeviceInspector(tree);
  FillDeviceInspector(tree, SampleRecord(), FixedFormatSettings());
  ClearDeviceInspector(tree);
  EXPECT_EQ(tree.UpdateDepth(), 0);
  for (int id = 0; id < kInspectorPropertyCount; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(tree.Find(id)->Row.Value, "");
    EXPECT_EQ(tree.Find(id)->Row.Caption,
              DeviceInspectorRows()[static_cast<std::size_t>(id < 7 ? id + 1 : id + 2)].Caption);
  }
  EXPECT_TRUE(tree.Find(kFlagsRowId)->Children.empty());
  EXPECT_EQ(tree.Find(15)->Children.size(), 2U);
  EXPECT_EQ(tree.Root().Children.size(), 2U);
}

TEST(DeviceInspectorTest, UpdateBracketClosesWhenTheViewFails) {
  TFakeTree tree;
  InitDeviceInspector(tree);
  tree.FailOnSetRow();
  EXPECT_THROW(FillDeviceInspector(tree, SampleRecord(), FixedFormatSettings()),
               std::runtime_error);
  EXPECT_EQ(tree.UpdateDepth(), 0);
}

} // namespace
} // namespace ostrel::model
