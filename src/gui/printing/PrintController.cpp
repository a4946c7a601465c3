#include "gui/printing/PrintController.h"

#include "gui/devices/DeviceListModel.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/forms/LMForm.h"
#include "gui/printing/PrintOptionsDialog.h"
#include "gui/printing/PrintPreviewWindow.h"
#include "report/ReportPainter.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>

#include <memory>

namespace ostrel::gui {

TPrintController::TPrintController(TLMForm& owner, QHeaderView& header, TDeviceListModel& model,
                                   std::function<QString()> fileName)
    : QObject(&owner), FOwner(owner), FHeader(header), FModel(model),
      FFileName(std::move(fileName)) {}

std::vector<devices::TGridColumn> TPrintController::GridColumns() const {
  std::vector<devices::TGridColumn> columns;
  for (int visual = 0; visual < FHeader.count(); ++visual) {
    const int logical = FHeader.logicalIndex(visual);
    const auto column = model::DeviceColumnFromIndex(logical);
    if (!column || *column == model::TDeviceColumn::Alive)
      continue;
    columns.push_back({*column, std::string(model::GetColumnInfo(*column).Caption),
                       FHeader.sectionSize(logical)});
  }
  return columns;
}

void TPrintController::SetupPrintColumns() {
  std::vector<devices::TPrintColumnItem> items;
  for (const auto& column : GridColumns())
    items.emplace_back(column.Caption, !FHeader.isSectionHidden(model::ColumnIndex(column.Column)));
  FPO.Columns = devices::BuildPrintColumns(items);
  FPO.Orientation = model::TPrintOrientation::Landscape;
}

devices::TReportTable TPrintController::BuildTable() const {
  std::vector<model::TNetObject> devices;
  devices.reserve(static_cast<std::size_t>(FModel.rowCount()));
  for (int row = 0; row < FModel.rowCount(); ++row) {
    if (auto record = FModel.RecordAt(row))
      devices.push_back(std::move(*record));
  }
  return devices::BuildReportTable(FPO, GridColumns(), devices, FModel.FormatSettings());
}

int TPrintController::PaintReport(QPrinter& printer) {
  const devices::TReportTable table = BuildTable();
  QPainter painter;
  if (!painter.begin(&printer))
    return 0;
  const int pages =
      report::TReportPainter(table, QDateTime::currentDateTime()).Paint(painter, printer);
  painter.end();
  return pages;
}

std::unique_ptr<TPrintPreviewWindow> TPrintController::CreatePreview() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPageOrientation(FPO.Orientation == model::TPrintOrientation::Landscape
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait);
  printer->setDocName(QStringLiteral("Ostrel - %1").arg(FFileName ? FFileName() : QString()));
  auto window = std::make_unique<TPrintPreviewWindow>(&FOwner, &FOwner, std::move(printer));
  window->SetPaintMethod([this](QPrinter& target) { PaintReport(target); });
  window->SetOrientationChanged([this](QPageLayout::Orientation orientation) {
    SetPO(orientation == QPageLayout::Landscape ? model::TPrintOrientation::Landscape
                                                : model::TPrintOrientation::Portrait);
  });
  TPrintPreviewWindow* raw = window.get();
  window->SetExportMethod([this, raw] { ExportPdf(raw); });
  return window;
}

void TPrintController::ShowPrintPreview() {
  auto window = CreatePreview();
  window->Exec();
}

void TPrintController::Print() {
  SetupPrintColumns();
  if (!TPrintOptionsDialog::Execute(&FOwner, FPO))
    return;
  ShowPrintPreview();
}

bool TPrintController::ExportPdf(QWidget* parent) {
  QString suggested = FFileName ? FFileName() : QString();
  if (suggested.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
    suggested.chop(4);
  const QString fileName = QFileDialog::getSaveFileName(
      parent, tr("Export PDF"),
      suggested.isEmpty() ? QString() : suggested + QStringLiteral(".pdf"),
      tr("PDF files (*.pdf)"));
  if (fileName.isEmpty())
    return false;
  QString error;
  if (!report::WritePdfReport(BuildTable(), FPO.Orientation == model::TPrintOrientation::Landscape,
                              fileName, QDateTime::currentDateTime(), &error)) {
    ErrorBox(error);
    return false;
  }
  return true;
}

} // namespace ostrel::gui
