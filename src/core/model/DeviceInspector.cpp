#include "core/model/DeviceInspector.h"

#include "core/model/DeviceColumn.h"
#include "core/model/ServerType.h"
#include "core/model/TextHelpers.h"

#include <fmt/format.h>

#include <functional>
#include <vector>

namespace ostrel::model {

namespace {

constexpr TInspectorRowKind kCategory = TInspectorRowKind::Category;
constexpr TInspectorRowKind kProperty = TInspectorRowKind::Property;
constexpr int kNetwork = 0; // positions of the parents in kRows
constexpr int kDevice = 8;
constexpr int kCPURow = 17;

constexpr std::array<TInspectorRowInfo, kInspectorPropertyCount + 2> kRows = {{
    {kCategoryRowId, -1, "Network", kCategory, true},
    {0, kNetwork, "Name", kProperty, false},
    {1, kNetwork, "IPv4", kProperty, false},
    {2, kNetwork, "IPv6", kProperty, false},
    {3, kNetwork, "Response Time", kProperty, false},
    {4, kNetwork, "MAC Address", kProperty, false},
    {5, kNetwork, "NIC Vendor", kProperty, false},
    {6, kNetwork, "TCP Ports", kProperty, false},
    {kCategoryRowId, -1, "Device", kCategory, true},
    {7, kDevice, "Name", kProperty, false},
    {8, kDevice, "Domain", kProperty, false},
    {9, kDevice, "User", kProperty, false},
    {10, kDevice, "OS", kProperty, false},
    {11, kDevice, "Install Date", kProperty, false},
    {12, kDevice, "Model", kProperty, false},
    {13, kDevice, "Vendor", kProperty, false},
    {14, kDevice, "BIOS", kProperty, false},
    {15, kDevice, "CPU", kProperty, true},
    {16, kCPURow, "Count", kProperty, false},
    {17, kCPURow, "Frequency", kProperty, false},
    {18, kDevice, "Memory", kProperty, false},
    {19, kDevice, "Remote Time", kProperty, false},
    {20, kDevice, "System UpTime", kProperty, false},
    {21, kDevice, "UUID", kProperty, false},
    {22, kDevice, "Description", kProperty, false},
    {23, kDevice, "Contact", kProperty, false},
    {24, kDevice, "Location", kProperty, false},
    {kFlagsRowId, kDevice, "Flags", kProperty, false},
}};

TInspectorRow MakeRow(const TInspectorRowInfo& info) {
  TInspectorRow row;
  row.Caption = std::string(info.Caption);
  row.Kind = info.Kind;
  row.Id = info.Id;
  row.Expanded = info.Expanded;
  row.Color = TInspectorColor::Window;
  row.ValueColor = info.Kind == kCategory ? TInspectorColor::Default : TInspectorColor::Navy;
  return row;
}

// Keeps an update bracket closed whatever happens inside it.
class TUpdateBracket {
public:
  explicit TUpdateBracket(IInspectorTree& tree) : FTree(tree) { FTree.BeginUpdate(); }
  ~TUpdateBracket() { FTree.EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
  IInspectorTree& FTree;
};

void ForEachNode(const IInspectorTree& tree, TInspectorNode parent,
                 const std::function<void(TInspectorNode)>& visit) {
  for (TInspectorNode node : tree.GetChildren(parent)) {
    visit(node);
    ForEachNode(tree, node, visit);
  }
}

// The "Flags" rows of the tree (normally exactly one).
std::vector<TInspectorNode> FindFlagsRows(const IInspectorTree& tree) {
  std::vector<TInspectorNode> found;
  ForEachNode(tree, nullptr, [&](TInspectorNode node) {
    const TInspectorRow row = tree.GetRow(node);
    if (row.Kind == kProperty && row.Id == kFlagsRowId) {
      found.push_back(node);
    }
  });
  return found;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) {
    return items;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) {
      return items;
    }
    start = comma + 1;
  }
}

std::string WithUnit(std::int64_t value, const char* unit) {
  return value == 0 ? std::string() : fmt::format("{} {}", value, unit);
}

} // namespace

const std::array<TInspectorRowInfo, kInspectorPropertyCount + 2>& DeviceInspectorRows() {
  return kRows;
}

std::string InspectorValueText(const TNetObject& record, int id, const TFormatSettings& settings) {
  switch (id) {
  case 0:
    return record.Name;
  case 1:
    return record.IPv4Address;
  case 2:
    return record.IPv6Address;
  case 3:
    return InspectorResponseText(record);
  case 4:
    return record.MACAddress;
  case 5:
    return record.MACVendor;
  case 6:
    return record.TCPPorts;
  case 7:
    return record.MachineName;
  case 8:
    return record.Domain;
  case 9:
    return record.User;
  case 10:
    return record.OS;
  case 11:
    return InstallDateText(record, settings);
  case 12:
    return record.Model;
  case 13:
    return record.Vendor;
  case 14:
    return record.BIOS;
  case 15:
    return CPUText(record);
  case 16:
    return record.CPUCount == 0 ? std::string() : std::to_string(record.CPUCount);
  case 17:
    return WithUnit(record.CPUFreq, "MHz");
  case 18:
    return WithUnit(record.Memory, "MB");
  case 19:
    return DateTimeToStrDef("", record.RemoteTime, 0, settings);
  case 20:
    return SystemUpTimeText(record);
  case 21:
    return record.UUID;
  case 22:
    return record.Desc;
  case 23:
    return record.Contact;
  case 24:
    return record.Location;
  case kFlagsRowId:
    return ServerTypeToStr(record.Flags);
  default:
    return {};
  }
}

void InitDeviceInspector(IInspectorTree& tree) {
  const TUpdateBracket bracket(tree);
  std::array<TInspectorNode, kRows.size()> nodes{};
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const TInspectorRowInfo& info = kRows[i];
    const TInspectorNode parent =
        info.Parent < 0 ? nullptr : nodes[static_cast<std::size_t>(info.Parent)];
    nodes[i] = tree.AddRow(parent, MakeRow(info));
  }
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (kRows[i].Expanded) {
      tree.SetExpanded(nodes[i], true);
    }
  }
}

void ClearDeviceInspector(IInspectorTree& tree) {
  const TUpdateBracket bracket(tree);
  for (TInspectorNode flags : FindFlagsRows(tree)) {
    tree.DeleteChildren(flags);
  }
  ForEachNode(tree, nullptr, [&](TInspectorNode node) {
    TInspectorRow row = tree.GetRow(node);
    if (!row.Value.empty()) {
      row.Value.clear();
      tree.SetRow(node, row);
    }
  });
}

void FillDeviceInspector(IInspectorTree& tree, const TNetObject& record,
                         const TFormatSettings& settings) {
  const TUpdateBracket bracket(tree);
  const std::vector<TInspectorNode> flagsRows = FindFlagsRows(tree);
  for (TInspectorNode flags : flagsRows) {
    tree.DeleteChildren(flags);
  }
  ForEachNode(tree, nullptr, [&](TInspectorNode node) {
    TInspectorRow row = tree.GetRow(node);
    if (row.Kind == kProperty && row.Id >= 0 && row.Id < kInspectorPropertyCount) {
      row.Value = InspectorValueText(record, row.Id, settings);
      tree.SetRow(node, row);
    }
  });
  for (TInspectorNode flags : flagsRows) {
    const std::vector<std::string> items = SplitAtCommas(tree.GetRow(flags).Value);
    for (const std::string& item : items) {
      TInspectorRow server =
          MakeRow(TInspectorRowInfo{kServerRowId, -1, "Server", kProperty, false});
      server.Value = item;
      tree.AddRow(flags, server);
    }
    if (items.empty()) {
      tree.SetHasChildren(flags, false);
    } else {
      tree.SetExpanded(flags, true);
    }
  }
}

} // namespace ostrel::model
