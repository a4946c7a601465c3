#pragma once

#ifndef Q_MOC_RUN
#include "core/discovery/TrafficSeries.h"
#endif

#include <QList>
#include <QPointF>
#include <QWidget>

#include <cstdint>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QToolButton;
class QValueAxis;

namespace ostrel::gui {

// The traffic panel's content: the bar with the interface button (gbIntf), the totals (gbD,
// gbU), the alias (gbAlias) and the link speed (gbMS); the area chart (IntfChart) of download
// and upload rates over the last 240 ticks; the legend (pIntf) with the rates (lDown, lUp).
class TTrafficChart : public QWidget {
  Q_OBJECT

public:
  explicit TTrafficChart(QWidget* parent = nullptr);

  // Counters to 0, 240 points at 0; the next tick only primes the counters.
  void Reset();
  // One tick with the interface's counters and the milliseconds since the previous tick.
  void Tick(std::uint64_t in, std::uint64_t out, std::int64_t elapsedMs);

  [[nodiscard]] const discovery::TTrafficSeries& Series() const { return FSeries; }
  [[nodiscard]] QList<QPointF> DownloadPoints() const;
  [[nodiscard]] QList<QPointF> UploadPoints() const;
  // How many times the chart's data were replaced (an idle chart is not redrawn).
  [[nodiscard]] int Redraws() const { return FRedraws; }

  [[nodiscard]] QToolButton* InterfaceButton() const { return FInterface; }
  [[nodiscard]] QToolButton* AliasButton() const { return FAlias; }
  [[nodiscard]] QLabel* SpeedLabel() const { return FSpeed; }

private:
  void ShowSeries();

  discovery::TTrafficSeries FSeries;
  QChart* FChart = nullptr;
  QChartView* FView = nullptr;
  QLineSeries* FDownload = nullptr;
  QLineSeries* FUpload = nullptr;
  QValueAxis* FAxisY = nullptr;
  QToolButton* FInterface = nullptr;
  QToolButton* FAlias = nullptr;
  QLabel* FTotalDown = nullptr;
  QLabel* FTotalUp = nullptr;
  QLabel* FSpeed = nullptr;
  QLabel* FRateDown = nullptr;
  QLabel* FRateUp = nullptr;
  double FShownMax = -1;   // the y maximum drawn last; -1 before the first draw
  bool FShownIdle = false; // the chart shows only zeros
  int FRedraws = 0;
};

} // namespace ostrel::gui
