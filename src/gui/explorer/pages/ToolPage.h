#pragma once

#include "gui/explorer/ExplorerPage.h"

#include <QString>

#include <string>

namespace ostrel::gui {

// What the explorer's tool pages share: the bound device, the status text and the busy state,
// each reported through the page contract's signals, and writing an export file.
class TToolPage : public TExplorerPage {
  Q_OBJECT

public:
  using TExplorerPage::TExplorerPage;

  [[nodiscard]] const QString& Status() const { return FStatus; }
  [[nodiscard]] const TExplorerTarget& Target() const { return FTarget; }
  [[nodiscard]] bool IsBusy() const override { return FBusy; }

  // The text a page shows while a reader this build has no backend for is missing.
  static QString NotAvailableText();

protected:
  void SetTarget(const TExplorerTarget& target) { FTarget = target; }
  void SetStatus(const QString& text);
  void SetBusy(bool busy);
  // Writes `text` (lines ended by CR LF) to the file as it is. False with a message on failure.
  static bool WriteExportFile(const QString& fileName, const std::string& text, QString& error);

private:
  TExplorerTarget FTarget;
  QString FStatus;
  bool FBusy = false;
};

} // namespace ostrel::gui
