#pragma once

#include "core/model/FormatSettings.h"
#include "core/os/EventLogReader.h"
#include "gui/explorer/pages/ToolPage.h"
#include "gui/main/BackgroundTask.h"

#include <QString>

class QPlainTextEdit;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace ostrel::gui {

class TEventLogModel;

// "Event Log Explorer": one button per event log of the machine (bgEL); a click reads that log
// into the list (ELList) while the records stream in, and the selected record's text shows in the
// box below it (mEL).
class TEventLogPage : public TToolPage {
  Q_OBJECT

public:
  // `reader` may be null (this build reads no event logs); it must outlive the page.
  TEventLogPage(os::IEventLogReader* reader, model::TFormatSettings settings,
                QWidget* parent = nullptr);
  ~TEventLogPage() override;

  void Bind(const TExplorerTarget& target) override;
  void Load(bool force) override;
  void Cancel() override;
  [[nodiscard]] QString ExportName() const override { return QStringLiteral("ELList"); }
  bool Export(const QString& fileName, QString& error) const override;

  // Reads the named log, as a click on its button does.
  void OpenLog(const QString& name);
  [[nodiscard]] QStringList ContainerNames() const;
  [[nodiscard]] TEventLogModel& Model() const { return *FModel; }
  [[nodiscard]] QTreeView& List() const { return *FList; }
  [[nodiscard]] QPlainTextEdit& Description() const { return *FDescription; }

private:
  void ClearContainers();
  void ShowContainers(const os::TLogContainers& containers);
  void ShowSelected();
  void SetButtonsEnabled(bool enabled);

  os::IEventLogReader* FReader;
  TEventLogModel* FModel;
  QWidget* FButtons = nullptr;
  QVBoxLayout* FButtonLayout = nullptr;
  QTreeView* FList = nullptr;
  QPlainTextEdit* FDescription = nullptr;
  int FContainerCount = 0;
  bool FLoaded = false;
  TBackgroundTask FTask{this};
};

} // namespace ostrel::gui
