#pragma once

#include "core/model/TaskRecord.h"

#include <functional>

namespace ostrel::scan {

// What the deep stage may use of its task.
struct TDeepStageHooks {
  std::function<bool()> Cancelled; // the scan's cancel counter is set
  std::function<void()> Report;    // intermediate report of the task's record
};

// The deep queries of a live host (server, workstation, registry, clock, SNMP, WMI), run inside
// the per-host task. Returns false when a cancel check stopped it: the task then ends at once,
// without its final report. Must release whatever it opened before it returns or raises.
class IDeepStage {
public:
  virtual ~IDeepStage() = default;
  virtual bool Run(model::TTaskRecord& item, const TDeepStageHooks& hooks) = 0;
};

} // namespace ostrel::scan
