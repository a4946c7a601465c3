#pragma once

#include "core/devices/DeviceList.h"
#include "core/model/Prefs.h"
#include "core/model/TaskRecord.h"
#include "core/scan/DeepStage.h"
#include "core/scan/HostProbes.h"
#include "core/scan/MainThread.h"
#include "core/scan/ScanObserver.h"
#include "core/scan/TaskPool.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::scan {

// The range scan engine: one pooled task per address probes the host (the per-host task) and
// merges what it finds into the device list, while the main thread waits in IPRangeScan and runs
// the tasks' hand-offs. UI-free: it shows progress through IScanObserver, so the GUI and the
// command line drive the same engine. IPRangeScan, the commands and Cancel are main-thread calls.
class TScanEngine {
public:
  TScanEngine(devices::TDeviceList& devices, IHostProbes& probes, IMainThread& mainThread,
              IScanObserver& observer, IDeepStage* deepStage = nullptr);
  // Cancels the scan's queued tasks and waits for running ones.
  ~TScanEngine();
  TScanEngine(const TScanEngine&) = delete;
  TScanEngine& operator=(const TScanEngine&) = delete;

  // The "ThreadNumber" setting: how many hosts are probed at once (1..255).
  void SetThreadNumber(int count);

  // Scans the addresses in order with a copy of the settings and returns when every task has
  // ended. Raises EIPv4Error, before any task starts, when an entry is not an IPv4 text.
  void IPRangeScan(const std::vector<std::string>& addresses, const model::TPrefs& prefs);

  // The IP range command: lists first to last (both parsed with StrToIPv4) and scans them,
  // with its status texts. Returns the number of addresses.
  std::size_t RunIPRangeCommand(const std::string& first, const std::string& last,
                                const model::TPrefs& prefs);
  // The same command over the addresses of parsed targets (see Targets.h), in their order.
  std::size_t RunIPRangeCommand(const std::vector<net::TIPv4>& addresses,
                                const model::TPrefs& prefs);
  // A command that gathers its addresses from another source (the network neighbourhood, a
  // directory) and then scans them: shows startText, runs gather on a worker thread while the
  // main thread runs the hand-offs (in 100 ms slices), then scans the address texts gather
  // returns, unless the command was cancelled meanwhile. gather gets the command's cancel
  // counter and a progress report (done, total) that reaches the observer on the main thread.
  // finishedText(ms) is shown at the end, also when gather raises; its error then propagates
  // and nothing is scanned. Returns the number of addresses scanned.
  using TGatherAddresses = std::function<std::vector<std::string>(
      const std::atomic<std::int64_t>& cancel,
      const std::function<void(std::int64_t done, std::int64_t total)>& progress)>;
  std::size_t RunSourceCommand(std::string_view startText,
                               const std::function<std::string(std::int64_t)>& finishedText,
                               const TGatherAddresses& gather, const model::TPrefs& prefs);
  // The rescan commands: scans the given address texts (the whole list or a selection).
  void RunRescanCommand(const std::vector<std::string>& addresses, const model::TPrefs& prefs);

  // The Cancel command.
  void Cancel();

  [[nodiscard]] bool Scanning() const { return FScan.load(); }
  [[nodiscard]] bool CancelEnabled() const { return FScan.load() && FCancel.load() == 0; }
  [[nodiscard]] std::int64_t Progress() const { return FP.load(); }
  [[nodiscard]] const std::string& StatusText() const { return FStatusText; }
  // Elapsed time of the last command, in ms.
  [[nodiscard]] std::int64_t LastElapsedMs() const { return FLastElapsedMs; }

private:
  // State shared by the tasks of one IPRangeScan call; lives as long as the call or the last
  // task, whichever is later.
  struct TScanShared {
    std::atomic<std::int64_t> X{-1};          // last claimed work-item index
    std::atomic<std::int64_t> Mx{0};          // longest task duration seen (ms)
    std::atomic<std::int64_t> Mn{2147483647}; // shortest task duration seen (ms)
    std::mutex ItemsLock;                     // guards Items (FDL)
    std::vector<model::TTaskRecord> Items;
    std::size_t Count = 0; // number of entries of the scan
    // Rows whose task made its completion report or was cancelled; main thread only. The wait
    // loop leaves their icons alone even while the task is still returning.
    std::vector<bool> RowEnded;
  };

  std::size_t RunIPRangeCommandWith(const std::function<std::vector<net::TIPv4>()>& listAddresses,
                                    const model::TPrefs& prefs);
  void RunHostTask(const std::shared_ptr<TScanShared>& shared);
  void CompletionReport(TScanShared& shared, std::int64_t index, const model::TTaskRecord& item,
                        const std::string& error);
  [[nodiscard]] bool CancelSet() const { return FCancel.load() != 0; }
  void SetStatus(std::string text);
  void WaitForOutstanding();

  devices::TDeviceList& FOL; // the device list
  IHostProbes& FProbes;
  IMainThread& FMainThread;
  IScanObserver& FObserver;
  IDeepStage* FDeepStage;
  TTaskPool FPool;

  std::vector<TTaskHandle> FTL;          // tasks of the current scan, index i for address i
  std::shared_ptr<TScanShared> FShared;  // holds FDL, the work items of the current scan
  std::vector<TTaskHandle> FOutstanding; // tasks not awaited by an ended scan
  std::atomic<std::int64_t> FCancel{0};  // cancel counter; 0 = not cancelled
  std::atomic<std::int64_t> FP{0};       // addresses finished or cancelled
  std::atomic<bool> FScan{false};        // a scan command is running
  std::string FStatusText;
  std::int64_t FLastElapsedMs = 0;
};

} // namespace ostrel::scan
