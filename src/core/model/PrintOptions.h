#pragma once

#include <string>

namespace ostrel::model {

enum class TPrintOrientation { Portrait, Landscape };

// Print settings of the device list.
struct TPrintOptions {
  std::string Title; // report title
  // One item per device-list column 1 to 24 in column order: caption "=" "1" (printed) or "0".
  std::string Columns;
  bool MimicModel = false; // "Use Description if Model is empty"
  TPrintOrientation Orientation = TPrintOrientation::Portrait;

  friend bool operator==(const TPrintOptions&, const TPrintOptions&) = default;
};

} // namespace ostrel::model
