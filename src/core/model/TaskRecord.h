#pragma once

#include "core/model/NetObject.h"
#include "core/model/Prefs.h"

namespace ostrel::model {

// Work item of a range scan: the record being filled and the settings it is scanned with. Each
// item owns its copy of the credentials, so Activated there describes that one task's connections.
struct TTaskRecord {
  TNetObject Device;
  TPrefs Prefs;

  friend bool operator==(const TTaskRecord&, const TTaskRecord&) = default;
};

} // namespace ostrel::model
