#include "gui/printing/PrintPreviewWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel::gui {

namespace {

constexpr int kDefaultZoomIndex = 1; // "100%"

} // namespace

TPrintPreviewWindow::TPrintPreviewWindow(QWidget* parent, TLMForm* mainForm,
                                         std::unique_ptr<QPrinter> printer)
    : TLMForm(parent, mainForm), FPrinter(std::move(printer)) {
  setObjectName(QStringLiteral("Twnd_ost_PP"));
  setWindowTitle(tr("Report Preview"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout();
  FPreview = new QPrintPreviewWidget(FPrinter.get(), this);
  FPreview->setObjectName(QStringLiteral("Preview"));

  const auto pageButton = [this, bar](const char* name, const QString& text, const QString& hint,
                                      auto&& go) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    connect(button, &QToolButton::clicked, this, [this, go] {
      go();
      UpdatePageLabel();
    });
    bar->addWidget(button);
  };
  pageButton("bFirst", QStringLiteral("|<"), tr("First page"),
             [this] { FPreview->setCurrentPage(1); });
  pageButton("bPrior", QStringLiteral("<"), tr("Previous page"),
             [this] { FPreview->setCurrentPage(FPreview->currentPage() - 1); });
  pageButton("bNext", QStringLiteral(">"), tr("Next page"),
             [this] { FPreview->setCurrentPage(FPreview->currentPage() + 1); });
  pageButton("bLast", QStringLiteral(">|"), tr("Last page"),
             [this] { FPreview->setCurrentPage(FPreview->pageCount()); });

  FZoom = new QComboBox(this);
  FZoom->setObjectName(QStringLiteral("cbZoom"));
  FZoom->addItems(ZoomTexts());
  bar->addWidget(FZoom);
  FPage = new QLabel(this);
  FPage->setObjectName(QStringLiteral("lPage"));
  FPage->setMinimumWidth(100);
  bar->addWidget(FPage);
  bar->addStretch(1);

  auto* print = new QPushButton(tr("Print..."), this);
  print->setObjectName(QStringLiteral("bPrint"));
  print->setDefault(true);
  auto* setup = new QPushButton(tr("Print Setup..."), this);
  setup->setObjectName(QStringLiteral("bPrintSetup"));
  auto* pdf = new QPushButton(tr("Export PDF..."), this);
  pdf->setObjectName(QStringLiteral("bPDF"));
  auto* close = new QPushButton(tr("Close"), this);
  close->setObjectName(QStringLiteral("bClose"));
  for (QPushButton* button : {print, setup, pdf, close})
    bar->addWidget(button);
  layout->addLayout(bar);
  layout->addWidget(FPreview, 1);

  connect(FPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
    if (FPaintMethod)
      FPaintMethod(*target);
  });
  connect(FPreview, &QPrintPreviewWidget::previewChanged, this,
          &TPrintPreviewWindow::UpdatePageLabel);
  connect(FZoom, &QComboBox::currentIndexChanged, this, &TPrintPreviewWindow::SetZoomIndex);
  connect(print, &QPushButton::clicked, this, &TPrintPreviewWindow::PrintReport);
  connect(setup, &QPushButton::clicked, this, &TPrintPreviewWindow::SetupPrinter);
  connect(pdf, &QPushButton::clicked, this, [this] {
    if (FExport)
      FExport();
  });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  FZoom->setCurrentIndex(kDefaultZoomIndex);
  SetLayoutOptions(loPosition | loSize);
  SetLayoutControl(true);
}

TPrintPreviewWindow::~TPrintPreviewWindow() {
  ReleaseLayout();
}

QStringList TPrintPreviewWindow::ZoomTexts() {
  return {QStringLiteral("50%"),  QStringLiteral("100%"), QStringLiteral("150%"),
          QStringLiteral("200%"), tr("Page Width"),       tr("Whole Page")};
}

void TPrintPreviewWindow::SetZoomIndex(int index) {
  constexpr double kFactors[] = {0.5, 1.0, 1.5, 2.0};
  if (index >= 0 && index < 4) {
    FPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    FPreview->setZoomFactor(kFactors[index]);
  } else if (index == 4) {
    FPreview->fitToWidth();
  } else if (index == 5) {
    FPreview->fitInView();
  }
  if (FZoom->currentIndex() != index)
    FZoom->setCurrentIndex(index);
  FPreview->setFocus();
}

void TPrintPreviewWindow::Redraw() {
  FPreview->updatePreview();
  UpdatePageLabel();
}

QString TPrintPreviewWindow::PageText() const {
  if (FPreview->pageCount() <= 0 || FPreview->currentPage() <= 0)
    return {};
  return tr("Page %1 / %2").arg(FPreview->currentPage()).arg(FPreview->pageCount());
}

void TPrintPreviewWindow::UpdatePageLabel() {
  FPage->setText(PageText());
}

void TPrintPreviewWindow::PrintReport() {
  QPrintDialog dialog(FPrinter.get(), this);
  if (dialog.exec() == QDialog::Accepted)
    FPreview->print();
}

void TPrintPreviewWindow::SetupPrinter() {
  QPageSetupDialog dialog(FPrinter.get(), this);
  if (dialog.exec() != QDialog::Accepted || !FPaintMethod)
    return;
  if (FOrientationChanged)
    FOrientationChanged(FPrinter->pageLayout().orientation());
  Redraw();
}

void TPrintPreviewWindow::Exec() {
  QEventLoop loop;
  connect(this, &TPrintPreviewWindow::Closed, &loop, &QEventLoop::quit);
  setWindowModality(Qt::ApplicationModal);
  showMaximized();
  Redraw();
  loop.exec();
}

void TPrintPreviewWindow::closeEvent(QCloseEvent* event) {
  TLMForm::closeEvent(event);
  if (event->isAccepted())
    emit Closed();
}

} // namespace ostrel::gui
