#pragma once

#include <QChartView>

#include <cstdint>

class QBarSet;
class QChart;

namespace ostrel::gui {

// The dashboard's ping chart ("PingChart"): one bar series "ICMP" of 240 points that scrolls left
// by one point per ping, titled with the last round trip.
class TPingChart : public QChartView {
  Q_OBJECT

public:
  static constexpr int kPoints = 240;

  explicit TPingChart(QWidget* parent = nullptr);

  // 240 points of 0 and the title "Ping status".
  void Reset();
  // The newest round trip (-1: no answer) enters at the right.
  void AddPing(std::int32_t roundTripMs);

  [[nodiscard]] QString Title() const;
  [[nodiscard]] double Value(int index) const;

private:
  QBarSet* FSet = nullptr;
};

} // namespace ostrel::gui
