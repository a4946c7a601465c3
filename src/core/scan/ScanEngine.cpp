#include "core/scan/ScanEngine.h"

#include "core/devices/NetObjectMerge.h"
#include "core/model/TextHelpers.h"
#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
#include "core/scan/RangeList.h"
#include "core/scan/ScanTexts.h"

#include <exception>
#include <future>
#include <string_view>
#include <utility>

namespace ostrel::scan {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr auto kWaitSlice = 100ms;
// More queued tasks in a row than a pool has workers (ThreadNumber is at most 255).
constexpr std::size_t kQueuedWindow = 512;
constexpr std::string_view kZeroMAC = "00-00-00-00-00-00";

std::int64_t MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

// The liveness rule: any sign of life from any probe.
void ApplyLiveness(model::TNetObject& device) {
  device.ALive = device.PingTime > -1 || device.ARPTime > -1 || device.NBTime > -1 ||
                 !device.Name.empty() || !device.MACAddress.empty() || !device.TCPPorts.empty();
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Thrown inside a task to leave it at a failed cancel check.
struct TTaskStopped {};

} // namespace

TScanEngine::TScanEngine(devices::TDeviceList& devices, IHostProbes& probes,
                         IMainThread& mainThread, IScanObserver& observer, IDeepStage* deepStage)
    : FOL(devices), FProbes(probes), FMainThread(mainThread), FObserver(observer),
      FDeepStage(deepStage) {}

TScanEngine::~TScanEngine() {
  FCancel.fetch_add(1);
  FOutstanding.insert(FOutstanding.end(), FTL.begin(), FTL.end());
  WaitForOutstanding();
}

void TScanEngine::WaitForOutstanding() {
  for (const auto& task : FOutstanding)
    FPool.Cancel(task);
  // Running tasks may still hand work to the main thread, which is this one.
  while (!FPool.WaitAll(FOutstanding, 0ms))
    FMainThread.ProcessPending(kWaitSlice);
  FOutstanding.clear();
}

void TScanEngine::SetThreadNumber(int count) {
  FPool.SetWorkerCount(count);
}

void TScanEngine::SetStatus(std::string text) {
  FStatusText = std::move(text);
  FObserver.StatusTextChanged(FStatusText);
}

void TScanEngine::Cancel() {
  FCancel.fetch_add(1);
  SetStatus(FStatusText + std::string(kCancellingSuffix));
  FObserver.CommandStateChanged();
}

void TScanEngine::IPRangeScan(const std::vector<std::string>& addresses,
                              const model::TPrefs& prefs) {
  // Every entry is checked before the first task starts, so an error leaves nothing running.
  std::vector<net::TIPv4> values;
  values.reserve(addresses.size());
  for (const auto& address : addresses)
    values.push_back(net::StrToIPv4(address));

  // A task left over from a scan that ended by an error must not see the new counters.
  if (!FOutstanding.empty())
    WaitForOutstanding();

  const model::TPrefs settings = prefs;
  const std::size_t count = addresses.size();
  FScan = true;
  FP = 0;
  FCancel = 0;
  FObserver.ThreadPanelCaption(ThreadStatusCaption(count));
  FObserver.ScanStarted(count);
  FObserver.CommandStateChanged();

  auto shared = std::make_shared<TScanShared>();
  shared->Count = count;
  shared->Items.reserve(count);
  shared->RowEnded.assign(count, false);
  FTL.clear();
  FShared = shared;
  FProbes.ResetSnapshots();
  FProbes.BeginScan(values, settings, FCancel);
  FObserver.ProgressChanged(0, static_cast<std::int64_t>(count));

  try {
    for (std::size_t i = 0; i < count; ++i) {
      model::TTaskRecord item;
      model::ClearNetObject(item.Device);
      item.Device.IPv4 = values[i];
      item.Device.IPv4Address = addresses[i];
      item.Prefs = settings;
      // A listed device only lends its address text to the row; the task probes afresh.
      model::TNetObject listed;
      if (FOL.FindObject(values[i], listed))
        item.Device = listed;
      const std::string rowAddress = item.Device.IPv4Address;
      {
        const std::lock_guard lock(shared->ItemsLock);
        shared->Items.push_back(std::move(item));
      }
      FObserver.ThreadRowAdded(i, std::to_string(i + 1), rowAddress);
      FTL.push_back(FPool.Start([this, shared] {
        RunHostTask(shared);
        FMainThread.Wake();
      }));
      FMainThread.ProcessPending(0ms);
      if (CancelSet())
        break;
    }

    // Rows before firstOpen have ended. The pool starts tasks in order, so past a run of
    // queued tasks longer than any pool nothing runs yet: a pass looks at the rows in flight,
    // not at the whole range.
    std::size_t firstOpen = 0;
    bool queueCancelled = false;
    for (;;) {
      FMainThread.ProcessPending(kWaitSlice);
      std::size_t running = 0;
      std::size_t queuedInARow = 0;
      for (std::size_t row = firstOpen; row < FTL.size() && queuedInARow < kQueuedWindow; ++row) {
        bool ended = shared->RowEnded[row];
        if (!ended) {
          const TTaskState state = FTL[row]->State();
          if (state == TTaskState::Running) {
            FObserver.ThreadRowIcon(row, TThreadRowIcon::Running);
            ++running;
            queuedInARow = 0;
          } else if (state == TTaskState::Failed) {
            FObserver.ThreadRowIcon(row, TThreadRowIcon::Failed);
            ended = true;
          } else if (state == TTaskState::Completed || state == TTaskState::Cancelled) {
            ended = true;
          } else {
            ++queuedInARow;
          }
        }
        if (ended && row == firstOpen)
          ++firstOpen;
      }
      if (firstOpen >= FTL.size() && FPool.WaitAll(FTL, 0ms))
        break;
      FObserver.ThreadPanelCaption(ThreadStatusCaption(running, count));
      FMainThread.ProcessPending(0ms);
      // Queued tasks are cancelled once; no task is queued after that.
      if (CancelSet() && !queueCancelled) {
        queueCancelled = true;
        for (std::size_t i = 0; i < FTL.size(); ++i) {
          if (FPool.Cancel(FTL[i])) {
            shared->RowEnded[i] = true;
            FObserver.ThreadRowIcon(i, TThreadRowIcon::Stopped);
            FObserver.ThreadRowTime(i, std::string(kCancelledRowText), false);
            FP.fetch_add(1);
          }
        }
      }
    }
  } catch (...) {
    // An error ends the wait; tasks still running are awaited before the next scan starts.
    FScan = false;
    FProbes.EndScan();
    FObserver.ScanEnded();
    FOutstanding.insert(FOutstanding.end(), FTL.begin(), FTL.end());
    FTL.clear();
    FShared.reset();
    throw;
  }
  FScan = false;
  FProbes.EndScan();
  FObserver.ScanEnded();
  FTL.clear();
  FShared.reset();
}

void TScanEngine::RunHostTask(const std::shared_ptr<TScanShared>& shared) {
  const auto started = TClock::now();
  std::int64_t index = -1;
  std::string error;
  std::int64_t count = -1;
  int position = -1;
  bool copied = false;
  model::TTaskRecord item;
  model::TNetObject& device = item.Device;
  const model::TPrefs& prefs = item.Prefs;

  // Hand changes made from now on win over this task's reports.
  const std::uint64_t since = FOL.HandStamp();
  auto report = [&](bool updateOnly) {
    position = FOL.ReportDevice(position, device, updateOnly, count, since);
    const std::int64_t listCount = count;
    FMainThread.RunAndWait([&] { FObserver.DeviceListChanged(listCount, device); });
  };
  auto checkCancel = [this] {
    if (CancelSet())
      throw TTaskStopped{};
  };

  try {
    index = shared->X.fetch_add(1) + 1;
    {
      const std::lock_guard lock(shared->ItemsLock);
      item = shared->Items.at(static_cast<std::size_t>(index));
    }
    copied = true;

    const net::TIPv4 address = device.IPv4;
    model::ClearNetObject(device);
    device.IPv4 = address;
    device.IPv4Address = net::IPv4ToStr(address);

    if (prefs.ICMP)
      device.PingTime = FProbes.PingHost(address, prefs.PingTimeout, prefs.PingRetries, FCancel);
    // A ping cut short by Cancel says nothing about the host: stop here instead of going on.
    if (device.PingTime < 0)
      checkCancel();
    ApplyLiveness(device);
    if (device.PingTime > -1)
      report(false);

    if (prefs.NetBIOS) {
      const auto noted = TClock::now();
      const std::string mac = FProbes.GetNetBIOSInfo(device.IPv4Address, device);
      const bool zero = devices::SameTextIgnoringCase(mac, kZeroMAC);
      if (!zero)
        device.MACAddress = mac;
      if (!mac.empty() && !zero)
        device.NBTime = MillisecondsSince(noted);
    }

    if (device.Name.empty())
      device.Name = FProbes.GetHostNameByIPv4(address);

    checkCancel();

    if (prefs.PortScan) {
      const auto noted = TClock::now();
      FProbes.ProbeTCPPorts(device, prefs.Port, FCancel);
      device.PSTime = MillisecondsSince(noted);
      device.ALive = device.ALive || !device.TCPPorts.empty();
      if (device.ALive)
        report(false);
    }

    checkCancel();

    ApplyLiveness(device);
    if (prefs.ARP || device.ALive) {
      std::int64_t arpTime = -1;
      const std::string mac = FProbes.GetMACAddressByARP(address, arpTime);
      device.ARPTime = arpTime;
      if (!mac.empty())
        device.MACAddress = mac;
      if (device.MACAddress.empty()) {
        device.MACAddress = FProbes.GetMACFromARPCache(device.IPv4Address);
        if (!device.MACAddress.empty())
          device.ARPTime = 0;
      }
      if (device.MACAddress.empty()) {
        device.MACAddress = FProbes.GetMACFromLocalAdapters(device.IPv4Address);
        if (!device.MACAddress.empty())
          device.ARPTime = 0;
      }
    }

    // A comma list may repeat its first address; later repetitions go.
    const std::string first = model::GetListItem(device.MACAddress, "");
    device.MACAddress = model::ReplaceString(device.MACAddress, "," + first, "");

    if (!device.MACAddress.empty()) {
      if (const auto vendor = FProbes.VendorOf(device.MACAddress))
        device.MACVendor = *vendor;
    }

    ApplyLiveness(device);
    if (device.ALive)
      report(false);

    if (device.ALive && prefs.Extra && !CancelSet() && FDeepStage != nullptr) {
      const TDeepStageHooks hooks{[this] { return CancelSet(); }, [&] { report(false); }};
      if (!FDeepStage->Run(item, hooks))
        throw TTaskStopped{};
    }

    if (prefs.IPv6 && (!device.Name.empty() || !device.MachineName.empty()) && !CancelSet()) {
      std::string lookup = device.MachineName;
      if (lookup.empty())
        lookup = device.Name.substr(0, device.Name.find('.'));
      const auto entries = FProbes.GetHostAddresses(lookup);
      device.IPv6 = net::TIPv6{};
      for (const auto& entry : entries) {
        if (entry.IPv6Text.empty() || !devices::SameTextIgnoringCase(entry.Name, device.Name))
          continue;
        if (device.IPv6 == net::TIPv6{})
          device.IPv6 = net::StrToIPv6(entry.IPv6Text);
        device.IPv6Address += entry.IPv6Text + ", ";
      }
      device.IPv6Address = Trim(device.IPv6Address);
      if (!device.IPv6Address.empty())
        device.IPv6Address.pop_back();
      if (!device.IPv6Address.empty() && device.MachineName.empty())
        device.MachineName = lookup;
    }
  } catch (const TTaskStopped&) {
    // A stopped task reports nothing more and is not counted in the progress.
    return;
  } catch (const std::exception& failure) {
    error = failure.what();
  }

  device.ElapsedTime = MillisecondsSince(started);
  device.Timestamp = model::TDateTime::Now();
  // Without its work item the task has no device to report.
  if (copied)
    report(true);
  FMainThread.RunAndWait([&] { CompletionReport(*shared, index, item, error); });
}

void TScanEngine::CompletionReport(TScanShared& shared, std::int64_t index,
                                   const model::TTaskRecord& item, const std::string& error) {
  const model::TNetObject& device = item.Device;
  const std::int64_t elapsed = device.ElapsedTime;
  std::int64_t mnt = shared.Mn.load();
  std::int64_t mxt = shared.Mx.load();
  if (elapsed < mnt) {
    shared.Mn.store(elapsed);
    mnt = elapsed;
    FObserver.StatisticChanged(TStatisticRow::Shortest, device.IPv4Address, ScanDurationText(mnt));
  }
  if (elapsed > mxt) {
    shared.Mx.store(elapsed);
    mxt = elapsed;
    FObserver.StatisticChanged(TStatisticRow::Longest, device.IPv4Address, ScanDurationText(mxt));
  }
  std::size_t rows = 0;
  {
    const std::lock_guard lock(shared.ItemsLock);
    rows = shared.Items.size();
  }
  if (index >= 0 && static_cast<std::size_t>(index) < rows) {
    const auto row = static_cast<std::size_t>(index);
    shared.RowEnded[row] = true;
    FObserver.ThreadRowTime(row, error.empty() ? ScanDurationText(elapsed) : error, true);
    FObserver.ThreadRowIcon(row, !error.empty() ? TThreadRowIcon::Failed
                                 : device.ALive ? TThreadRowIcon::FinishedAlive
                                                : TThreadRowIcon::FinishedNotAlive);
  }
  const std::int64_t done = FP.fetch_add(1) + 1;
  FObserver.ProgressChanged(done, static_cast<std::int64_t>(shared.Count));
}

std::size_t TScanEngine::RunIPRangeCommand(const std::string& first, const std::string& last,
                                           const model::TPrefs& prefs) {
  return RunIPRangeCommandWith(
      [&] { return ListIPv4Range(net::StrToIPv4(first), net::StrToIPv4(last)); }, prefs);
}

std::size_t TScanEngine::RunIPRangeCommand(const std::vector<net::TIPv4>& addresses,
                                           const model::TPrefs& prefs) {
  return RunIPRangeCommandWith([&] { return addresses; }, prefs);
}

std::size_t
TScanEngine::RunIPRangeCommandWith(const std::function<std::vector<net::TIPv4>()>& listAddresses,
                                   const model::TPrefs& prefs) {
  FScan = true;
  SetStatus(std::string(kIPRangeScanStatus));
  FObserver.CommandStateChanged();
  const auto started = TClock::now();
  std::size_t count = 0;
  auto finish = [&] {
    FScan = false;
    FLastElapsedMs = MillisecondsSince(started);
    FObserver.ThreadPanelCaption(ThreadStatusCaption(count));
    SetStatus(IPRangeScanFinishedText(FLastElapsedMs));
    FObserver.CommandStateChanged();
  };
  try {
    const auto range = listAddresses();
    std::vector<std::string> texts;
    texts.reserve(range.size());
    for (const auto address : range)
      texts.push_back(net::IPv4ToStr(address));
    count = texts.size();
    IPRangeScan(texts, prefs);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return count;
}

std::size_t
TScanEngine::RunSourceCommand(std::string_view startText,
                              const std::function<std::string(std::int64_t)>& finishedText,
                              const TGatherAddresses& gather, const model::TPrefs& prefs) {
  FScan = true;
  FCancel = 0;
  SetStatus(std::string(startText));
  FObserver.ThreadPanelCaption(ThreadStatusCaption());
  FObserver.CommandStateChanged();
  const auto started = TClock::now();
  std::size_t count = 0;
  auto finish = [&] {
    FScan = false;
    FLastElapsedMs = MillisecondsSince(started);
    SetStatus(finishedText(FLastElapsedMs));
    FObserver.CommandStateChanged();
  };
  try {
    auto progress = [this](std::int64_t done, std::int64_t total) {
      FMainThread.RunAndWait([&] { FObserver.ProgressChanged(done, total); });
    };
    auto pending = std::async(std::launch::async, [&] { return gather(FCancel, progress); });
    while (pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      FMainThread.ProcessPending(std::chrono::milliseconds(100));
    const std::vector<std::string> addresses = pending.get();
    if (!CancelSet()) {
      count = addresses.size();
      IPRangeScan(addresses, prefs);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return count;
}

void TScanEngine::RunRescanCommand(const std::vector<std::string>& addresses,
                                   const model::TPrefs& prefs) {
  FScan = true;
  SetStatus(std::string(kRescanStatus));
  FObserver.CommandStateChanged();
  const auto started = TClock::now();
  auto finish = [&] {
    FScan = false;
    FLastElapsedMs = MillisecondsSince(started);
    FObserver.ThreadPanelCaption(ThreadStatusCaption(addresses.size()));
    SetStatus(RescanFinishedText(FLastElapsedMs));
    FObserver.CommandStateChanged();
  };
  try {
    IPRangeScan(addresses, prefs);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

} // namespace ostrel::scan
