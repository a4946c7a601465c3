#pragma once

#include "gui/forms/LMForm.h"

#include <QPageLayout>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace ostrel::gui {

// "Report Preview" (Twnd_ost_PP): pages through a report, zooms, sets the printer up and prints.
// The report is drawn by PaintMethod whenever the preview needs its pages.
class TPrintPreviewWindow : public TLMForm {
  Q_OBJECT

public:
  // Draws the whole report on the printer (a QPagedPaintDevice; newPage between pages).
  using TPaintMethod = std::function<void(QPrinter& printer)>;
  // Called with the orientation chosen in "Print Setup...".
  using TOrientationChanged = std::function<void(QPageLayout::Orientation orientation)>;

  TPrintPreviewWindow(QWidget* parent, TLMForm* mainForm, std::unique_ptr<QPrinter> printer);
  ~TPrintPreviewWindow() override;

  void SetPaintMethod(TPaintMethod paint) { FPaintMethod = std::move(paint); }
  void SetOrientationChanged(TOrientationChanged changed) {
    FOrientationChanged = std::move(changed);
  }
  // "Export PDF...": writes the report to a file the user picks.
  void SetExportMethod(std::function<void()> exportPdf) { FExport = std::move(exportPdf); }

  [[nodiscard]] QPrinter& Printer() const { return *FPrinter; }
  [[nodiscard]] QPrintPreviewWidget& Preview() const { return *FPreview; }
  // Draws the report again (after the printer changed).
  void Redraw();
  // "Page %d / %d", or nothing without a current page.
  [[nodiscard]] QString PageText() const;

  // Shows the window maximised and modal; returns when it is closed.
  void Exec();

  // Zoom entries in their list order.
  static QStringList ZoomTexts();
  void SetZoomIndex(int index);

signals:
  void Closed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void UpdatePageLabel();
  void PrintReport();
  void SetupPrinter();

  std::unique_ptr<QPrinter> FPrinter;
  QPrintPreviewWidget* FPreview = nullptr;
  QComboBox* FZoom = nullptr;
  QLabel* FPage = nullptr;
  TPaintMethod FPaintMethod;
  TOrientationChanged FOrientationChanged;
  std::function<void()> FExport;
};

} // namespace ostrel::gui
