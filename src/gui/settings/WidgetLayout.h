#pragma once

#include "core/settings/LayoutManagerStorage.h"

#include <string>

class QHeaderView;
class QWidget;

namespace ostrel::gui {

// Window states as stored under "State".
inline constexpr int kStateNormal = 0;
inline constexpr int kStateMinimized = 1;
inline constexpr int kStateMaximized = 2;

// "(WxHxDPI)" for a window: the size of the whole virtual desktop and the DPI of the window's
// screen (0 without a screen).
[[nodiscard]] std::string WindowMonitorSuffix(const QWidget& window);

// A top-level window's geometry in `section`: "Pos<suffix>" and "Size<suffix>" only while the
// window is in its normal state (so a maximised window keeps its last normal geometry), and
// "State" unless it is minimised. The storage is closed at the end.
void SaveWindowLayout(const QWidget& window, settings::ILayoutManagerStorage& storage,
                      const std::string& section);
// Reads what SaveWindowLayout wrote for the current monitor arrangement; parts that are absent
// or do not parse keep the current geometry. A stored maximised state maximises the window.
void RestoreWindowLayout(QWidget& window, settings::ILayoutManagerStorage& storage,
                         const std::string& section);

// A grid's column layout in `section`: per logical column "ColWidth%3.3d", "ColVis%3.3d",
// "ColPos%3.3d" (visual position), then "SortColumn" (-1: none) and "SortDirection" (0
// ascending, 1 descending). The storage is closed at the end.
void SaveColumnLayout(const QHeaderView& header, settings::ILayoutManagerStorage& storage,
                      const std::string& section);
// Reads the same keys; absent ones keep the current layout. Positions are applied in the stored
// order, so a complete stored layout comes back exactly.
void RestoreColumnLayout(QHeaderView& header, settings::ILayoutManagerStorage& storage,
                         const std::string& section);

} // namespace ostrel::gui
