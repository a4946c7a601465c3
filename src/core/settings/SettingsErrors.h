#pragma once

#include "core/Error.h"

namespace ostrel::settings {

// Raised by the stored values and the layout engine ("TLayoutManagerValue: Duplicates not
// allowed").
class ELayoutManager : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// Raised by the recent-items list ("TLayoutManagerMRU: Storage is not assigned").
class ELayoutManagerMRU : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// The settings file cannot be read or written, or a name or value cannot be stored in it.
class ESettingsFile : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

} // namespace ostrel::settings
