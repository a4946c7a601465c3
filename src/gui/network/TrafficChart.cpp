#include "gui/network/TrafficChart.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace ostrel::gui {

namespace {

constexpr int kPoints = static_cast<int>(discovery::TTrafficSeries::kPoints);

QLabel* Swatch(const QColor& color, QWidget* parent) {
  auto* swatch = new QLabel(parent);
  swatch->setFixedSize(12, 12);
  swatch->setStyleSheet(
      QStringLiteral("background: %1; border: 1px solid #808080;").arg(color.name()));
  return swatch;
}

QList<QPointF> Points(const discovery::TTrafficSeries::TPoints& values) {
  QList<QPointF> points;
  points.reserve(kPoints);
  for (int x = 0; x < kPoints; ++x)
    points.append(QPointF(x, values[static_cast<std::size_t>(x)]));
  return points;
}

QAreaSeries* MakeArea(QLineSeries* upper, const QString& name, const QColor& fill,
                      const QColor& line) {
  auto* area = new QAreaSeries(upper);
  area->setName(name);
  area->setBrush(fill);
  area->setPen(QPen(line, 1));
  return area;
}

} // namespace

TTrafficChart::TTrafficChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TrafficChart"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("gbIntfBar"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(4, 2, 4, 2);
  barLayout->setSpacing(12);
  FInterface = new QToolButton(bar);
  FInterface->setObjectName(QStringLiteral("gbIntf"));
  FInterface->setPopupMode(QToolButton::InstantPopup);
  FInterface->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FInterface->setAutoRaise(true);
  FTotalDown = new QLabel(tr("Download"), bar);
  FTotalDown->setObjectName(QStringLiteral("gbD"));
  FTotalUp = new QLabel(tr("Upload"), bar);
  FTotalUp->setObjectName(QStringLiteral("gbU"));
  FAlias = new QToolButton(bar);
  FAlias->setObjectName(QStringLiteral("gbAlias"));
  FAlias->setAutoRaise(true);
  FAlias->setToolTip(tr("Interface properties"));
  FSpeed = new QLabel(bar);
  FSpeed->setObjectName(QStringLiteral("gbMS"));
  FSpeed->setTextFormat(Qt::PlainText);
  barLayout->addWidget(FInterface);
  barLayout->addWidget(FTotalDown);
  barLayout->addWidget(FTotalUp);
  barLayout->addStretch(1);
  barLayout->addWidget(FAlias);
  barLayout->addWidget(FSpeed);
  layout->addWidget(bar);

  FDownload = new QLineSeries(this);
  FUpload = new QLineSeries(this);
  QColor uploadFill(Qt::red);
  uploadFill.setAlphaF(0.8F);
  auto* download = MakeArea(FDownload, tr("Download"), Qt::yellow, QColor(0, 0, 128));
  auto* upload = MakeArea(FUpload, tr("Upload"), uploadFill, Qt::red);
  FChart = new QChart();
  FChart->setAnimationOptions(QChart::NoAnimation);
  FChart->legend()->hide();
  FChart->setBackgroundVisible(false); // the panel's colour shows through
  FChart->setMargins(QMargins(0, 0, 0, 0));
  FChart->layout()->setContentsMargins(0, 0, 0, 0);
  FChart->setPlotAreaBackgroundBrush(Qt::black);
  FChart->setPlotAreaBackgroundVisible(true);
  FChart->addSeries(download);
  FChart->addSeries(upload);
  auto* axisX = new QValueAxis(FChart);
  axisX->setRange(0, kPoints - 1);
  axisX->setLabelsVisible(false);
  axisX->setTitleVisible(false);
  axisX->setGridLineVisible(false);
  FAxisY = new QValueAxis(FChart);
  FAxisY->setMin(0);
  FAxisY->setTitleText(tr("kB"));
  FAxisY->setLabelFormat(QStringLiteral("%.0f"));
  FAxisY->setGridLineColor(QColor(60, 60, 60));
  FAxisY->setTickCount(3);
  // Mid grey reads on the light and the dark theme alike.
  QFont axisFont = FAxisY->labelsFont();
  axisFont.setPointSizeF(7.5);
  FAxisY->setLabelsFont(axisFont);
  FAxisY->setTitleFont(axisFont);
  FAxisY->setLabelsBrush(QColor(128, 128, 128));
  FAxisY->setTitleBrush(QColor(128, 128, 128));
  FChart->addAxis(axisX, Qt::AlignBottom);
  FChart->addAxis(FAxisY, Qt::AlignLeft);
  for (QAreaSeries* series : {download, upload}) {
    series->attachAxis(axisX);
    series->attachAxis(FAxisY);
  }
  FView = new QChartView(FChart, this);
  FView->setObjectName(QStringLiteral("IntfChart"));
  FView->setRenderHint(QPainter::Antialiasing, false);
  FView->setFrameShape(QFrame::NoFrame);
  FView->setMinimumHeight(60);
  layout->addWidget(FView, 1);

  auto* legend = new QWidget(this);
  legend->setObjectName(QStringLiteral("pIntf"));
  auto* legendLayout = new QHBoxLayout(legend);
  legendLayout->setContentsMargins(6, 2, 6, 2);
  legendLayout->setSpacing(6);
  FRateDown = new QLabel(tr("Download"), legend);
  FRateDown->setObjectName(QStringLiteral("lDown"));
  FRateUp = new QLabel(tr("Upload"), legend);
  FRateUp->setObjectName(QStringLiteral("lUp"));
  legendLayout->addWidget(Swatch(QColor(255, 255, 160), legend));
  legendLayout->addWidget(FRateDown);
  legendLayout->addSpacing(12);
  legendLayout->addWidget(Swatch(QColor(255, 160, 160), legend));
  legendLayout->addWidget(FRateUp);
  legendLayout->addStretch(1);
  legendLayout->addWidget(new QLabel(tr("4 min"), legend));
  layout->addWidget(legend);
  Reset();
}

void TTrafficChart::Reset() {
  FSeries.Reset();
  FShownIdle = false;
  ShowSeries();
}

void TTrafficChart::Tick(std::uint64_t in, std::uint64_t out, std::int64_t elapsedMs) {
  FTotalDown->setText(QString::fromStdString(discovery::DownloadTotalText(in)));
  FTotalUp->setText(QString::fromStdString(discovery::UploadTotalText(out)));
  const auto tick = FSeries.Tick(in, out, elapsedMs);
  if (tick.Drawn) {
    FRateDown->setText(QString::fromStdString(discovery::DownloadRateText(tick.Down)));
    FRateUp->setText(QString::fromStdString(discovery::UploadRateText(tick.Up)));
  }
  ShowSeries();
}

void TTrafficChart::ShowSeries() {
  const auto& down = FSeries.Download();
  const auto& up = FSeries.Upload();
  const double top = std::max(*std::max_element(down.begin(), down.end()),
                              *std::max_element(up.begin(), up.end()));
  // An idle interface scrolls zeros into zeros: nothing to redraw.
  const bool idle = top == 0;
  if (idle && FShownIdle)
    return;
  FShownIdle = idle;
  // One replace per series: the chart repaints once per tick.
  FDownload->replace(Points(down));
  FUpload->replace(Points(up));
  const double maximum = std::max(1.0, top * 1.1);
  if (maximum != FShownMax) {
    FAxisY->setMax(maximum);
    FShownMax = maximum;
  }
  ++FRedraws;
}

QList<QPointF> TTrafficChart::DownloadPoints() const {
  return FDownload->points();
}

QList<QPointF> TTrafficChart::UploadPoints() const {
  return FUpload->points();
}

} // namespace ostrel::gui
