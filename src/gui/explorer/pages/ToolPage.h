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
  // Binds the device; results of work started for the previous one are no longer current.
  void SetTarget(const TExplorerTarget& target) {
    FTarget = target;
    ++FGeneration;
  }
  // Counts bindings: work remembers it when it starts and drops its results when it changed.
  [[nodiscard]] int Generation() const { return FGeneration; }
  // The start of a load: false (saying so) when the reader is missing, else shows
  // "Loading...please wait" and turns busy.
  bool BeginLoad(bool haveReader);
  void SetStatus(const QString& text);
  void SetBusy(bool busy);
  // Writes `text` (lines ended by CR LF) to the file as it is. False with a message on failure.
  static bool WriteExportFile(const QString& fileName, const std::string& text, QString& error);

private:
  TExplorerTarget FTarget;
  QString FStatus;
  int FGeneration = 0;
  bool FBusy = false;
};

} // namespace ostrel::gui
