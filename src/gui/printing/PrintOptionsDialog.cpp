#include "gui/printing/PrintOptionsDialog.h"

#include "core/devices/PrintLayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::gui {

TPrintOptionsDialog::TPrintOptionsDialog(const model::TPrintOptions& options, QWidget* parent)
    : QDialog(parent), FOptions(options) {
  setObjectName(QStringLiteral("Tdlg_ost_PO"));
  setWindowTitle(tr("Print Options"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Report Title:"), this));
  FTitle = new QLineEdit(QString::fromStdString(options.Title), this);
  FTitle->setObjectName(QStringLiteral("eTitle"));
  layout->addWidget(FTitle);
  layout->addWidget(new QLabel(tr("Columns:"), this));
  FColumns = new QListWidget(this);
  FColumns->setObjectName(QStringLiteral("clbCols"));
  for (const auto& [caption, printed] : devices::ParsePrintColumns(options.Columns)) {
    auto* item = new QListWidgetItem(QString::fromStdString(caption), FColumns);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(printed ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(FColumns, 1);
  FMimicModel = new QCheckBox(tr("Use Description if Model is empty"), this);
  FMimicModel->setObjectName(QStringLiteral("cbxMimicModel"));
  FMimicModel->setChecked(options.MimicModel);
  layout->addWidget(FMimicModel);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(320, 480);
}

model::TPrintOptions TPrintOptionsDialog::Options() const {
  model::TPrintOptions options = FOptions;
  options.Title = FTitle->text().toStdString();
  std::vector<devices::TPrintColumnItem> items;
  for (int i = 0; i < FColumns->count(); ++i)
    items.emplace_back(FColumns->item(i)->text().toStdString(),
                       FColumns->item(i)->checkState() == Qt::Checked);
  options.Columns = devices::BuildPrintColumns(items);
  options.MimicModel = FMimicModel->isChecked();
  return options;
}

bool TPrintOptionsDialog::Execute(QWidget* parent, model::TPrintOptions& options) {
  TPrintOptionsDialog dialog(options, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  options = dialog.Options();
  return true;
}

} // namespace ostrel::gui
