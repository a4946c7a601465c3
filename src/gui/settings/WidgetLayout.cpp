#include "gui/settings/WidgetLayout.h"

#include "core/settings/SectionNames.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace ostrel::gui {

namespace {

// Closes the storage on every way out. Close() at the end of the work reports a failed write;
// the destructor closes only after an error, which is already on its way.
class TStorageCloser {
public:
  explicit TStorageCloser(settings::ILayoutManagerStorage& storage) : FStorage(storage) {}
  ~TStorageCloser() {
    if (!FClosed) {
      try {
        FStorage.Close();
      } catch (const std::exception&) {
        // The first error is the one reported; the storage keeps its changes for the next save.
      }
    }
  }
  TStorageCloser(const TStorageCloser&) = delete;
  TStorageCloser& operator=(const TStorageCloser&) = delete;

  void Close() {
    FClosed = true;
    FStorage.Close();
  }

private:
  settings::ILayoutManagerStorage& FStorage;
  bool FClosed = false;
};

int ToInt(std::int64_t value, int fallback) {
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(value);
}

} // namespace

std::string WindowMonitorSuffix(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return settings::GetMonitorSuffix(0, 0, 0);
  }
  const QRect desktop = screen->virtualGeometry();
  const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
  return settings::GetMonitorSuffix(desktop.width(), desktop.height(), dpi);
}

void SaveWindowLayout(const QWidget& window, settings::ILayoutManagerStorage& storage,
                      const std::string& section) {
  TStorageCloser closer(storage);
  const std::string suffix = WindowMonitorSuffix(window);
  const Qt::WindowStates state = window.windowState();
  const bool normal =
      (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) ==
      Qt::WindowNoState;
  if (normal) {
    const QRect frame = window.geometry();
    storage.WriteString(section, "Size" + suffix,
                        settings::FormatPair(frame.width(), frame.height()));
    storage.WriteString(section, "Pos" + suffix, settings::FormatPair(frame.x(), frame.y()));
  }
  if ((state & Qt::WindowMinimized) == 0) {
    storage.WriteInteger(section, "State",
                         (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0
                             ? kStateMaximized
                             : kStateNormal);
  }
  closer.Close();
}

void RestoreWindowLayout(QWidget& window, settings::ILayoutManagerStorage& storage,
                         const std::string& section) {
  TStorageCloser closer(storage);
  const std::string suffix = WindowMonitorSuffix(window);
  QRect frame = window.geometry();
  const std::string pos = storage.ReadString(section, "Pos" + suffix, {});
  if (!pos.empty()) {
    const auto [left, top] = settings::ParsePair(pos, frame.x(), frame.y());
    frame.moveTo(left, top);
  }
  const std::string size = storage.ReadString(section, "Size" + suffix, {});
  if (!size.empty() && size.find(',') != std::string::npos) {
    const auto [width, height] = settings::ParsePair(size, frame.width(), frame.height());
    if (width > 0 && height > 0) {
      frame.setSize({width, height});
    }
  }
  window.setGeometry(frame);
  if (storage.ValueExists(section, "State")) {
    const std::int64_t state = storage.ReadInteger(section, "State", kStateNormal);
    if (state == kStateMaximized) {
      window.setWindowState(window.windowState() | Qt::WindowMaximized);
    } else if (state == kStateNormal) {
      window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    }
  }
  closer.Close();
}

void SaveColumnLayout(const QHeaderView& header, settings::ILayoutManagerStorage& storage,
                      const std::string& section) {
  TStorageCloser closer(storage);
  for (int column = 0; column < header.count(); ++column) {
    storage.WriteInteger(section, settings::GetIndexedKey("ColWidth", column),
                         header.sectionSize(column));
    storage.WriteBoolean(section, settings::GetIndexedKey("ColVis", column),
                         !header.isSectionHidden(column));
    storage.WriteInteger(section, settings::GetIndexedKey("ColPos", column),
                         header.visualIndex(column));
  }
  const bool sorted = header.isSortIndicatorShown() && header.sortIndicatorSection() >= 0 &&
                      header.sortIndicatorSection() < header.count();
  storage.WriteInteger(section, "SortColumn", sorted ? header.sortIndicatorSection() : -1);
  storage.WriteInteger(section, "SortDirection",
                       header.sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
  closer.Close();
}

void RestoreColumnLayout(QHeaderView& header, settings::ILayoutManagerStorage& storage,
                         const std::string& section) {
  TStorageCloser closer(storage);
  const int count = header.count();
  std::vector<std::pair<int, int>> positions; // stored position, logical column
  for (int column = 0; column < count; ++column) {
    const int width =
        ToInt(storage.ReadInteger(section, settings::GetIndexedKey("ColWidth", column),
                                  header.sectionSize(column)),
              header.sectionSize(column));
    if (width > 0) {
      header.resizeSection(column, width);
    }
    header.setSectionHidden(column,
                            !storage.ReadBoolean(section, settings::GetIndexedKey("ColVis", column),
                                                 !header.isSectionHidden(column)));
    const int position =
        ToInt(storage.ReadInteger(section, settings::GetIndexedKey("ColPos", column),
                                  header.visualIndex(column)),
              header.visualIndex(column));
    positions.emplace_back(std::clamp(position, 0, count - 1), column);
  }
  std::stable_sort(positions.begin(), positions.end());
  for (const auto& [position, column] : positions) {
    header.moveSection(header.visualIndex(column), position);
  }
  const int sortColumn = ToInt(storage.ReadInteger(section, "SortColumn", -1), -1);
  const Qt::SortOrder order = storage.ReadInteger(section, "SortDirection", 0) == 1
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  if (sortColumn >= 0 && sortColumn < count) {
    header.setSortIndicator(sortColumn, order);
  }
  closer.Close();
}

} // namespace ostrel::gui
