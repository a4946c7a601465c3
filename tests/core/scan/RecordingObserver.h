#pragma once

#include "core/scan/ScanObserver.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace ostrel::scan::test {

// Keeps what a scan shows, as a view would. Main thread only, like every observer.
class TRecordingObserver final : public IScanObserver {
public:
  struct TRow {
    std::string Caption;
    std::string Address;
    std::string Time;
    TThreadRowIcon Icon = TThreadRowIcon::None;
  };
  struct TStatistic {
    std::string Address;
    std::string Time;
    int Writes = 0;
  };

  std::vector<TRow> Rows;
  std::map<TStatisticRow, TStatistic> Statistics;
  std::string Caption;
  std::int64_t Position = 0;
  std::int64_t Maximum = 0;
  bool GaugeShown = false;
  std::vector<model::TNetObject> Reports; // every record handed to the view
  std::int64_t ListCount = 0;
  std::vector<std::string> StatusTexts;
  int CommandStateChanges = 0;
  // Readable from workers, so a test can hold a probe until the main thread got this far.
  std::atomic<std::size_t> RowsAdded{0};
  std::atomic<std::size_t> RowsCancelled{0};

  void ScanStarted(std::size_t count) override {
    Rows.clear();
    Statistics.clear();
    Maximum = static_cast<std::int64_t>(count);
    GaugeShown = true;
  }
  void ThreadPanelCaption(const std::string& caption) override { Caption = caption; }
  void ThreadRowAdded(std::size_t row, const std::string& caption,
                      const std::string& address) override {
    Rows.resize(row + 1);
    Rows[row].Caption = caption;
    Rows[row].Address = address;
    ++RowsAdded;
  }
  void ThreadRowIcon(std::size_t row, TThreadRowIcon icon) override { Rows.at(row).Icon = icon; }
  void ThreadRowTime(std::size_t row, const std::string& text, bool) override {
    Rows.at(row).Time = text;
    if (text == "Cancelled")
      ++RowsCancelled;
  }
  void StatisticChanged(TStatisticRow row, const std::string& address,
                        const std::string& time) override {
    auto& statistic = Statistics[row];
    statistic.Address = address;
    statistic.Time = time;
    ++statistic.Writes;
  }
  void ProgressChanged(std::int64_t position, std::int64_t maximum) override {
    Position = position;
    Maximum = maximum;
  }
  void ScanEnded() override { GaugeShown = false; }
  void DeviceListChanged(std::int64_t count, const model::TNetObject& record) override {
    ListCount = count;
    Reports.push_back(record);
  }
  void StatusTextChanged(const std::string& text) override { StatusTexts.push_back(text); }
  void CommandStateChanged() override { ++CommandStateChanges; }
};

} // namespace ostrel::scan::test
