#pragma once

#include "core/model/NetObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel::scan {

// State icon of a thread-status row.
enum class TThreadRowIcon { None, Running, FinishedAlive, FinishedNotAlive, Stopped, Failed };

// The two fixed rows of the statistics list.
enum class TStatisticRow { Shortest, Longest };

// What a scan shows. Every call arrives on the main thread (workers hand theirs over through
// IMainThread); a view that does not show something leaves the method empty.
class IScanObserver {
public:
  virtual ~IScanObserver() = default;

  // A scan of count addresses starts: remove all thread rows, empty the statistics rows, show
  // the gauge at 0 of count.
  virtual void ScanStarted(std::size_t count) = 0;
  virtual void ThreadPanelCaption(const std::string& caption) = 0;
  virtual void ThreadRowAdded(std::size_t row, const std::string& caption,
                              const std::string& address) = 0;
  virtual void ThreadRowIcon(std::size_t row, TThreadRowIcon icon) = 0;
  // Sets the time cell, scrolls the row into view and selects it when focus is set.
  virtual void ThreadRowTime(std::size_t row, const std::string& text, bool focus) = 0;
  virtual void StatisticChanged(TStatisticRow row, const std::string& address,
                                const std::string& time) = 0;
  virtual void ProgressChanged(std::int64_t position, std::int64_t maximum) = 0;
  // The scan's wait ended: hide the gauge.
  virtual void ScanEnded() = 0;

  // The device list changed (AddDevice): count rows now; record is the reported one.
  virtual void DeviceListChanged(std::int64_t count, const model::TNetObject& record) = 0;

  virtual void StatusTextChanged(const std::string& text) = 0;
  // Scanning or cancelling started or ended: re-apply the enabling rules.
  virtual void CommandStateChanged() = 0;
};

} // namespace ostrel::scan
