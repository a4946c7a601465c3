#include "gui/explorer/PingChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

namespace ostrel::gui {

TPingChart::TPingChart(QWidget* parent) : QChartView(parent) {
  setObjectName(QStringLiteral("PingChart"));
  auto* chart = new QChart();
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->hide();
  FSet = new QBarSet(tr("ICMP"));
  auto* series = new QBarSeries(chart);
  series->setName(tr("ICMP"));
  series->setBarWidth(1.0);
  series->append(FSet);
  chart->addSeries(series);
  auto* bottom = new QValueAxis(chart);
  bottom->setRange(-0.5, kPoints - 0.5);
  bottom->setTitleText(tr("2 min"));
  // Labels say nothing here, but hidden ones leave no room for the title.
  bottom->setLabelsBrush(QBrush(Qt::transparent));
  bottom->setTickCount(2);
  bottom->setGridLineVisible(false);
  chart->addAxis(bottom, Qt::AlignBottom);
  series->attachAxis(bottom);
  auto* left = new QValueAxis(chart);
  left->setTitleText(tr("ms"));
  left->setLabelFormat(QStringLiteral("%d"));
  left->setRange(0, 10);
  chart->addAxis(left, Qt::AlignLeft);
  series->attachAxis(left);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing, false);
  Reset();
}

void TPingChart::Reset() {
  FSet->remove(0, FSet->count());
  QList<qreal> zeros(kPoints, 0.0);
  FSet->append(zeros);
  chart()->setTitle(tr("Ping status"));
  if (auto* left = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).value(0)))
    left->setRange(0, 10);
}

void TPingChart::AddPing(std::int32_t roundTripMs) {
  chart()->setTitle(roundTripMs < 0 ? tr("Ping Status - No response")
                                    : tr("Ping Status - %1 ms").arg(roundTripMs));
  // Shift left by one point; the newest value ends up in the last place.
  qreal highest = 0;
  for (int i = 1; i < FSet->count(); ++i) {
    const qreal value = FSet->at(i);
    FSet->replace(i - 1, value);
    highest = std::max(highest, value);
  }
  const qreal newest = roundTripMs < 0 ? 0.0 : static_cast<qreal>(roundTripMs);
  FSet->replace(FSet->count() - 1, newest);
  highest = std::max(highest, newest);
  if (auto* left = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).value(0)))
    left->setRange(0, std::max<qreal>(10, highest * 1.2));
}

QString TPingChart::Title() const {
  return chart()->title();
}

double TPingChart::Value(int index) const {
  return FSet->at(index);
}

} // namespace ostrel::gui
