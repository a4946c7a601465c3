#include "gui/layout/LayoutManagerVSTLayout.h"

#include "core/settings/SectionNames.h"
#include "core/settings/SettingsErrors.h"
#include "gui/layout/StorageCloser.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace ostrel::gui {

namespace {

constexpr const char* kGridLineProperties[] = {"HorzGridLines", "VertGridLines",
                                               "FullVertGridLines"};

int ToInt(std::int64_t value, int fallback) {
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(value);
}

QTreeView* TreeOf(const TLayoutManagerControl* control) {
  return control == nullptr ? nullptr : qobject_cast<QTreeView*>(control->Component());
}

// The width a column has or, when hidden, gets back once shown (a hidden section reports 0).
int ColumnWidth(QHeaderView& header, int column) {
  if (!header.isSectionHidden(column)) {
    return header.sectionSize(column);
  }
  const QSignalBlocker blocker(header);
  header.showSection(column);
  const int width = header.sectionSize(column);
  header.hideSection(column);
  return width;
}

} // namespace

std::unique_ptr<ILayoutManagerControlLayout> TLayoutManagerVSTLayout::Create() {
  return std::make_unique<TLayoutManagerVSTLayout>();
}

void TLayoutManagerVSTLayout::BindControl(TLayoutManagerControl* control) {
  if (control != nullptr && TreeOf(control) == nullptr) {
    throw settings::ELayoutManager("TLayoutManagerVSTLayout: Control is not TVirtualStringTree");
  }
  FLMC = control;
}

settings::ILayoutManagerStorage* TLayoutManagerVSTLayout::BoundStorage() const {
  return TreeOf(FLMC) == nullptr ? nullptr : FLMC->Storage();
}

std::string TLayoutManagerVSTLayout::LayoutSection() const {
  return FLMC == nullptr ? std::string() : settings::GetLayoutSectionName(FLMC->Section());
}

std::string TLayoutManagerVSTLayout::DefaultSection() const {
  return FLMC == nullptr ? std::string() : settings::GetDefaultLayoutSectionName(LayoutSection());
}

void TLayoutManagerVSTLayout::SaveDefault(bool force) {
  settings::ILayoutManagerStorage* storage = BoundStorage();
  if (storage == nullptr) {
    return;
  }
  if (force || !storage->SectionExists(DefaultSection())) {
    SaveTo(DefaultSection());
  }
}

void TLayoutManagerVSTLayout::Save() {
  SaveDefault(false);
  SaveTo(LayoutSection());
}

void TLayoutManagerVSTLayout::RestoreDefault() {
  settings::ILayoutManagerStorage* storage = BoundStorage();
  if (storage == nullptr) {
    return;
  }
  if (storage->SectionExists(DefaultSection())) {
    LoadFrom(DefaultSection());
  }
}

void TLayoutManagerVSTLayout::Restore() {
  LoadFrom(LayoutSection());
}

void TLayoutManagerVSTLayout::DeleteData() {
  settings::ILayoutManagerStorage* storage = BoundStorage();
  if (storage == nullptr) {
    return;
  }
  TStorageCloser closer(*storage);
  storage->DeleteSection(LayoutSection());
  closer.Close();
}

void TLayoutManagerVSTLayout::LoadFrom(const std::string& section) {
  settings::ILayoutManagerStorage* storage = BoundStorage();
  if (storage == nullptr) {
    return;
  }
  QTreeView* tree = TreeOf(FLMC);
  TStorageCloser closer(*storage);
  QHeaderView& header = *tree->header();
  const int count = header.count();
  {
    // Whoever listens to column resizes hears nothing of the load.
    const QSignalBlocker blocker(header);
    std::vector<std::pair<int, int>> positions; // stored position, logical column
    for (int column = 0; column < count; ++column) {
      const int current = ColumnWidth(header, column);
      const int width = settings::ClampColumnWidth(
          storage->ReadInteger(section, settings::GetIndexedKey("ColWidth", column), current));
      if (width > 0 && width != current) {
        const bool hidden = header.isSectionHidden(column);
        header.showSection(column);
        header.resizeSection(column, width);
        header.setSectionHidden(column, hidden);
      }
      const int position =
          ToInt(storage->ReadInteger(section, settings::GetIndexedKey("ColPos", column),
                                     header.visualIndex(column)),
                header.visualIndex(column));
      positions.emplace_back(std::clamp(position, 0, std::max(count - 1, 0)), column);
      header.setSectionHidden(
          column, !storage->ReadBoolean(section, settings::GetIndexedKey("ColVis", column),
                                        !header.isSectionHidden(column)));
    }
    // In the stored order, so that a complete stored layout comes back exactly.
    std::stable_sort(positions.begin(), positions.end());
    for (const auto& [position, column] : positions) {
      header.moveSection(header.visualIndex(column), position);
    }
  }
  const bool sorted = header.isSortIndicatorShown() && header.sortIndicatorSection() >= 0 &&
                      header.sortIndicatorSection() < count;
  const int sortColumn = ToInt(
      storage->ReadInteger(section, "SortColumn", sorted ? header.sortIndicatorSection() : -1), -1);
  const std::int64_t direction = storage->ReadInteger(
      section, "SortDirection", header.sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
  const Qt::SortOrder order = direction == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
  if (sortColumn >= 0 && sortColumn < count) {
    tree->sortByColumn(sortColumn, order);
  } else if (sortColumn == -1) {
    header.setSortIndicator(-1, order);
  }
  for (const char* name : kGridLineProperties) {
    tree->setProperty(name, storage->ReadBoolean(section, name, tree->property(name).toBool()));
  }
  // The view missed the header's signals: bring its geometry and painting up to date.
  tree->doItemsLayout();
  header.viewport()->update();
  closer.Close();
}

void TLayoutManagerVSTLayout::SaveTo(const std::string& section) {
  settings::ILayoutManagerStorage* storage = BoundStorage();
  if (storage == nullptr) {
    return;
  }
  QTreeView* tree = TreeOf(FLMC);
  TStorageCloser closer(*storage);
  QHeaderView& header = *tree->header();
  const int count = header.count();
  for (int column = 0; column < count; ++column) {
    storage->WriteInteger(section, settings::GetIndexedKey("ColWidth", column),
                          ColumnWidth(header, column));
    storage->WriteBoolean(section, settings::GetIndexedKey("ColVis", column),
                          !header.isSectionHidden(column));
    storage->WriteInteger(section, settings::GetIndexedKey("ColPos", column),
                          header.visualIndex(column));
  }
  const bool sorted = header.isSortIndicatorShown() && header.sortIndicatorSection() >= 0 &&
                      header.sortIndicatorSection() < count;
  storage->WriteInteger(section, "SortColumn", sorted ? header.sortIndicatorSection() : -1);
  storage->WriteInteger(section, "SortDirection",
                        header.sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
  for (const char* name : kGridLineProperties) {
    storage->WriteBoolean(section, name, tree->property(name).toBool());
  }
  closer.Close();
}

} // namespace ostrel::gui
