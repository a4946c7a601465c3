#pragma once

#include "core/devices/PrintLayout.h"

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace ostrel::report {

// Draws a report table page by page: the title with the product line on the first page, on every
// page the column header with a dotted rule, the rows and a footer with the page number and the
// time of printing. Positions are in screen pixels (96 per inch) scaled to the device, so that
// columns are as wide on paper as in the grid.
class TReportPainter {
public:
  TReportPainter(const devices::TReportTable& table, QDateTime printedAt);

  // Paints every page on device (a QPrinter or a QPdfWriter) through painter, which must be
  // active on device; returns the number of pages.
  int Paint(QPainter& painter, QPagedPaintDevice& device) const;

  // "Ostrel <version>": the product line beside the title.
  [[nodiscard]] static QString ProductLine();

private:
  const devices::TReportTable& FTable;
  QDateTime FPrintedAt;
};

// Writes the report as a PDF file (A4, landscape unless portrait is asked). Returns false with
// a message in error when the file cannot be written.
bool WritePdfReport(const devices::TReportTable& table, bool landscape, const QString& fileName,
                    const QDateTime& printedAt, QString* error);

} // namespace ostrel::report
