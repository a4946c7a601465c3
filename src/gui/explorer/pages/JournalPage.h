#pragma once

#include "core/model/FormatSettings.h"
#include "core/os/MachineJournalReader.h"
#include "gui/explorer/pages/ToolPage.h"
#include "gui/main/BackgroundTask.h"

#include <string>

class QTreeWidget;

namespace ostrel::gui {

// "Journal": the machine's journal as a tree, one bold sky-blue row per day with the day's
// entries (time, what happened, details) below it (MJTree).
class TJournalPage : public TToolPage {
  Q_OBJECT

public:
  // `reader` may be null (this build keeps no journal); it must outlive the page.
  TJournalPage(os::IMachineJournalReader* reader, model::TFormatSettings settings,
               QWidget* parent = nullptr);

  void Bind(const TExplorerTarget& target) override;
  void Load(bool force) override;
  void Cancel() override;
  [[nodiscard]] QString ExportName() const override { return QStringLiteral("Journal"); }
  bool Export(const QString& fileName, QString& error) const override;

  [[nodiscard]] QTreeWidget& Tree() const { return *FTree; }
  [[nodiscard]] const os::TEventRecords& Records() const { return FRecords; }

private:
  void Fill();

  os::IMachineJournalReader* FReader;
  model::TFormatSettings FSettings;
  QTreeWidget* FTree = nullptr;
  os::TEventRecords FRecords;
  bool FLoaded = false;
  TBackgroundTask FTask{this};
};

} // namespace ostrel::gui
