#pragma once

#include "core/model/FormatSettings.h"
#include "core/model/InspectorRow.h"
#include "core/model/InspectorTree.h"
#include "core/model/NetObject.h"

#include <array>
#include <string>
#include <string_view>

namespace ostrel::model {

// One row of the device inspector's vocabulary.
struct TInspectorRowInfo {
  int Id = kCategoryRowId;
  int Parent = -1; // position of the parent row in DeviceInspectorRows(), -1 at the top
  std::string_view Caption;
  TInspectorRowKind Kind = TInspectorRowKind::Property;
  bool Expanded = false;
};

// The two categories and the 26 property rows (ids 0 to 25) in tree order.
inline constexpr int kInspectorPropertyCount = 26;
inline constexpr int kFlagsRowId = 25;
[[nodiscard]] const std::array<TInspectorRowInfo, kInspectorPropertyCount + 2>&
DeviceInspectorRows();

// The value text of a property row; empty for ids outside 0..25.
[[nodiscard]] std::string InspectorValueText(const TNetObject& record, int id,
                                             const TFormatSettings& settings);

// Builds the rows in an empty tree; categories (and the CPU row) open expanded.
void InitDeviceInspector(IInspectorTree& tree);
// Empties every value and removes the "Server" rows below "Flags".
void ClearDeviceInspector(IInspectorTree& tree);
// Writes every value from the record in one update bracket and lists the server types below
// "Flags", one "Server" row each; "Flags" is expanded when it has such rows, else loses its button.
void FillDeviceInspector(IInspectorTree& tree, const TNetObject& record,
                         const TFormatSettings& settings);

} // namespace ostrel::model
