#include "gui/devices/ColumnsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::gui {

TColumnsDialog::TColumnsDialog(QHeaderView& header, QWidget* parent)
    : QDialog(parent), FHeader(header) {
  setObjectName(QStringLiteral("TdlgVTCols"));
  setWindowTitle(tr("Select columns"));
  auto* layout = new QVBoxLayout(this);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("CheckList"));
  for (int visual = 0; visual < header.count(); ++visual) {
    const int logical = header.logicalIndex(visual);
    QString caption =
        header.model()->headerData(logical, Qt::Horizontal, Qt::ToolTipRole).toString();
    if (caption.isEmpty()) {
      caption = header.model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    auto* item = new QListWidgetItem(caption, FList);
    item->setData(Qt::UserRole, logical);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(header.isSectionHidden(logical) ? Qt::Unchecked : Qt::Checked);
  }
  layout->addWidget(FList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(280, 440);
}

void TColumnsDialog::Apply() {
  for (int i = 0; i < FList->count(); ++i) {
    const QListWidgetItem* item = FList->item(i);
    FHeader.setSectionHidden(item->data(Qt::UserRole).toInt(), item->checkState() != Qt::Checked);
  }
}

} // namespace ostrel::gui
