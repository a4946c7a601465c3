#pragma once

#include "core/settings/LayoutManagerStorage.h"

#include <exception>

namespace ostrel::gui {

// Closes a storage on every way out of a layout operation. Close() at the end of the work reports
// a failed write; the destructor closes only after an error, which is already on its way.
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
  TStorageCloser(TStorageCloser&&) = delete;
  TStorageCloser& operator=(TStorageCloser&&) = delete;

  void Close() {
    FClosed = true;
    FStorage.Close();
  }

private:
  settings::ILayoutManagerStorage& FStorage;
  bool FClosed = false;
};

} // namespace ostrel::gui
