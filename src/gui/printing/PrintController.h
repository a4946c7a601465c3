#pragma once

#ifndef Q_MOC_RUN
#include "core/devices/PrintLayout.h"
#include "core/model/PrintOptions.h"
#endif

#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QHeaderView;
class QPrinter;

namespace ostrel::gui {

class TDeviceListModel;
class TLMForm;
class TPrintPreviewWindow;

// The Print command of the main window: the print options (FPO), the report built from the
// grid's visible columns and row order, the preview window, and PDF export.
class TPrintController : public QObject {
  Q_OBJECT

public:
  TPrintController(TLMForm& owner, QHeaderView& header, TDeviceListModel& model,
                   std::function<QString()> fileName);

  // The command: columns from the grid, the options dialog, then the preview.
  void Print();

  // Rebuilds the Columns of the options from the grid's visible columns; landscape.
  void SetupPrintColumns();
  void SetPO(model::TPrintOrientation orientation) { FPO.Orientation = orientation; }
  [[nodiscard]] const model::TPrintOptions& PrintOptions() const { return FPO; }
  void SetPrintOptions(const model::TPrintOptions& options) { FPO = options; }

  // The grid's columns in display order and the report of its rows in display order.
  [[nodiscard]] std::vector<devices::TGridColumn> GridColumns() const;
  [[nodiscard]] devices::TReportTable BuildTable() const;
  // Draws the report on a printer (set to the options' orientation by CreatePreview); returns
  // the page count.
  int PaintReport(QPrinter& printer);
  // Builds the preview window with the report (owned by the caller).
  [[nodiscard]] std::unique_ptr<TPrintPreviewWindow> CreatePreview();
  void ShowPrintPreview();
  // Asks for a file name and writes the report as PDF; false when cancelled or failed.
  bool ExportPdf(QWidget* parent);

private:
  TLMForm& FOwner;
  QHeaderView& FHeader;
  TDeviceListModel& FModel;
  std::function<QString()> FFileName;
  model::TPrintOptions FPO; // print options; live as long as the main window, never stored
};

} // namespace ostrel::gui
