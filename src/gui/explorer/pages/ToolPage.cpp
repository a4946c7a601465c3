#include "gui/explorer/pages/ToolPage.h"

#include <QFile>

namespace ostrel::gui {

QString TToolPage::NotAvailableText() {
  return tr("This page is not available in this build.");
}

void TToolPage::SetStatus(const QString& text) {
  FStatus = text;
  emit StatusChanged(text);
}

bool TToolPage::BeginLoad(bool haveReader) {
  if (!haveReader) {
    SetStatus(NotAvailableText());
    return false;
  }
  SetStatus(tr("Loading...please wait"));
  SetBusy(true);
  return true;
}

void TToolPage::SetBusy(bool busy) {
  if (FBusy == busy)
    return;
  FBusy = busy;
  emit BusyChanged(busy);
}

bool TToolPage::WriteExportFile(const QString& fileName, const std::string& text, QString& error) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = tr("Cannot write %1: %2").arg(fileName, file.errorString());
    return false;
  }
  const auto size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size || !file.flush()) {
    error = tr("Cannot write %1: %2").arg(fileName, file.errorString());
    file.remove();
    return false;
  }
  return true;
}

} // namespace ostrel::gui
