#pragma once

#include "gui/layout/LayoutManager.h"

#include <memory>
#include <string>

namespace ostrel::gui {

// The column layout of a registered QTreeView, in "<entry section>\Layout" and its default in
// "<entry section>\Layout\Default": per logical column "ColWidth%3.3d", "ColVis%3.3d" and
// "ColPos%3.3d" (visual position), then "SortColumn" (-1: none), "SortDirection" (0 ascending,
// 1 descending) and the Booleans "HorzGridLines", "VertGridLines" and "FullVertGridLines", kept
// in the tree's Qt properties of those names (false when the tree has none). Every operation
// closes the storage at the end; nothing happens while unbound or without a storage.
class TLayoutManagerVSTLayout : public ILayoutManagerControlLayout {
public:
  // The layout class to register a tree with: TLayoutClass(&TLayoutManagerVSTLayout::Create).
  [[nodiscard]] static std::unique_ptr<ILayoutManagerControlLayout> Create();

  [[nodiscard]] TLayoutManagerControl* BoundControl() const override { return FLMC; }
  // Raises ELayoutManager "TLayoutManagerVSTLayout: Control is not TVirtualStringTree" when the
  // entry's component is not a QTreeView.
  void BindControl(TLayoutManagerControl* control) override;
  void SaveDefault(bool force) override;
  void Save() override;
  void RestoreDefault() override;
  void Restore() override;
  void DeleteData() override;

  [[nodiscard]] std::string LayoutSection() const;
  [[nodiscard]] std::string DefaultSection() const;

private:
  // The storage while bound to a live tree; nullptr otherwise.
  [[nodiscard]] settings::ILayoutManagerStorage* BoundStorage() const;
  void LoadFrom(const std::string& section);
  void SaveTo(const std::string& section);

  TLayoutManagerControl* FLMC = nullptr; // the bound entry
};

} // namespace ostrel::gui
