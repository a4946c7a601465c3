#include "report/ReportPainter.h"

#include "core/Version.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <utility>

namespace ostrel::report {

namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kMarginX = 20;
constexpr double kMarginY = 15;

QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int points, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

QFont TitleFont() {
  return MakeFont(
      {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
      QFont::SansSerif, 10, true);
}

QFont SmallFont() {
  return MakeFont({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}, QFont::SansSerif, 8,
                  false);
}

QFont RowFont(bool bold) {
  return MakeFont({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Liberation Mono")},
                  QFont::Monospace, 7, bold);
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

} // namespace

TReportPainter::TReportPainter(const devices::TReportTable& table, QDateTime printedAt)
    : FTable(table), FPrintedAt(std::move(printedAt)) {}

QString TReportPainter::ProductLine() {
  return QStringLiteral("%1 %2").arg(QString::fromLatin1(kAppName),
                                     QString::fromLatin1(kAppVersion));
}

int TReportPainter::Paint(QPainter& painter, QPagedPaintDevice& device) const {
  // One report unit is one screen pixel.
  const double unit = device.logicalDpiX() / kScreenDpi;
  const QRectF area =
      QRectF(0, 0, device.width(), device.height())
          .adjusted(kMarginX * unit, kMarginY * unit, -kMarginX * unit, -kMarginY * unit);
  const QString printedAt = QLocale().toString(FPrintedAt, QLocale::ShortFormat);

  painter.setFont(RowFont(false));
  const double rowHeight = painter.fontMetrics().height() + unit;
  painter.setFont(RowFont(true));
  const double headerHeight = painter.fontMetrics().height() + 5 * unit;
  painter.setFont(SmallFont());
  const double footerHeight = painter.fontMetrics().height();

  devices::TReportMetrics metrics;
  metrics.AreaTop = area.top();
  metrics.AreaBottom = area.bottom();
  metrics.FirstHeaderTop = area.top() + 50 * unit;
  metrics.HeaderHeight = headerHeight;
  metrics.RowHeight = rowHeight;
  metrics.FooterReserve = footerHeight + 15 * unit;
  metrics.FirstRowGap = 0;
  const auto pages = devices::PaginateReport(metrics, static_cast<int>(FTable.Rows.size()));

  const auto columnRect = [&](const devices::TReportColumn& column, double top, double height) {
    return QRectF(area.left() + column.Left * unit, top, (column.Width - 10) * unit, height);
  };

  for (std::size_t number = 0; number < pages.size(); ++number) {
    const auto& page = pages[number];
    if (number > 0)
      device.newPage();
    if (number == 0) {
      painter.setFont(TitleFont());
      const double titleHeight = painter.fontMetrics().height();
      painter.drawText(
          QRectF(area.left() + 5 * unit, area.top() + 5 * unit, area.width() / 2, titleHeight),
          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text(FTable.Title));
      painter.setFont(SmallFont());
      painter.drawText(QRectF(area.center().x(), area.top() + 5 * unit, area.width() / 2 - 5 * unit,
                              titleHeight),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ProductLine());
    }

    painter.setFont(RowFont(true));
    const double textHeight = painter.fontMetrics().height();
    for (const auto& column : FTable.Columns)
      painter.drawText(
          columnRect(column, page.HeaderTop, textHeight),
          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
          painter.fontMetrics().elidedText(Text(column.Caption), Qt::ElideRight,
                                           static_cast<int>((column.Width - 10) * unit)));
    painter.save();
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    const double ruleY = page.HeaderTop + textHeight + unit;
    painter.drawLine(QPointF(area.left(), ruleY), QPointF(area.right(), ruleY));
    painter.restore();

    painter.setFont(RowFont(false));
    const QFontMetricsF rowMetrics = painter.fontMetrics();
    double y = page.FirstRowTop;
    for (int row = page.FirstRow; row < page.FirstRow + page.RowCount; ++row) {
      const auto& cells = FTable.Rows[static_cast<std::size_t>(row)];
      for (std::size_t i = 0; i < FTable.Columns.size() && i < cells.size(); ++i) {
        const QRectF rect = columnRect(FTable.Columns[i], y, rowHeight);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         rowMetrics.elidedText(Text(cells[i]), Qt::ElideRight, rect.width()));
      }
      y += rowHeight;
    }

    painter.setFont(SmallFont());
    const QRectF footer(area.left(), area.bottom() - footerHeight, area.width() - 5 * unit,
                        footerHeight);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     QStringLiteral("Page %1").arg(number + 1));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, printedAt);
  }
  return static_cast<int>(pages.size());
}

bool WritePdfReport(const devices::TReportTable& table, bool landscape, const QString& fileName,
                    const QDateTime& printedAt, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (error != nullptr)
      *error = QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString());
    return false;
  }
  QPdfWriter writer(&file);
  writer.setTitle(QString::fromStdString(table.Title));
  writer.setCreator(TReportPainter::ProductLine());
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                   landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer)) {
    if (error != nullptr)
      *error = QStringLiteral("Cannot write '%1'").arg(fileName);
    return false;
  }
  TReportPainter(table, printedAt).Paint(painter, writer);
  painter.end();
  file.close();
  if (file.error() != QFileDevice::NoError) {
    if (error != nullptr)
      *error = QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString());
    return false;
  }
  return true;
}

} // namespace ostrel::report
