#include "gui/explorer/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ostrel::gui {

TPlaceholderPage::TPlaceholderPage(const QString& name, QWidget* parent) : TExplorerPage(parent) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(tr("Not available in this version"), this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

bool TPlaceholderPage::Export(const QString& fileName, QString& error) const {
  error = tr("Nothing to export to %1.").arg(fileName);
  return false;
}

} // namespace ostrel::gui
