#pragma once

#include "core/model/InspectorRow.h"

#include <vector>

namespace ostrel::model {

// A row of an inspector tree, as the tree identifies it; nullptr stands for the invisible root.
using TInspectorNode = void*;

// The tree view that shows the device inspector, reduced to what the inspector routines need.
// The GUI implements it on its tree control; handles stay valid until their row is deleted.
class IInspectorTree {
public:
  virtual ~IInspectorTree() = default;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Appends a row below parent and returns its handle.
  virtual TInspectorNode AddRow(TInspectorNode parent, const TInspectorRow& row) = 0;
  [[nodiscard]] virtual std::vector<TInspectorNode> GetChildren(TInspectorNode parent) const = 0;
  [[nodiscard]] virtual TInspectorRow GetRow(TInspectorNode node) const = 0;
  virtual void SetRow(TInspectorNode node, const TInspectorRow& row) = 0;
  virtual void DeleteChildren(TInspectorNode node) = 0;
  virtual void SetExpanded(TInspectorNode node, bool expanded) = 0;
  // Shows or removes the expand button of a row.
  virtual void SetHasChildren(TInspectorNode node, bool hasChildren) = 0;
};

} // namespace ostrel::model
