#pragma once

#include "core/model/FormatSettings.h"
#include "core/os/PerfCounters.h"
#include "gui/explorer/pages/ToolPage.h"
#include "gui/main/BackgroundTask.h"

#include <QString>

#include <optional>
#include <string>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel::gui {

// A counter value with thousands separators and six decimals in the user's separators
// ("1,234.500000").
[[nodiscard]] std::string FormatCounterValue(double value, const model::TFormatSettings& settings);

// "Performance Counters": the machine's performance objects with their counters (PerfTree).
// Selecting an object lists its instances; selecting a counter samples it for every instance
// (PerfList) and shows its path (lPC), type (lPCTyp) and explanation (lPCDesc). Sampling runs off
// the interface thread; a selection made meanwhile is sampled when the running one ends.
class TPerfPage : public TToolPage {
  Q_OBJECT

public:
  // `counters` may be null (this build reads no counters); it must outlive the page.
  TPerfPage(os::IPerfCounters* counters, model::TFormatSettings settings,
            QWidget* parent = nullptr);

  void Bind(const TExplorerTarget& target) override;
  void Load(bool force) override;
  void Cancel() override;
  [[nodiscard]] QString ExportName() const override { return QStringLiteral("PerfList"); }
  bool Export(const QString& fileName, QString& error) const override;

  [[nodiscard]] QTreeWidget& Tree() const { return *FTree; }
  [[nodiscard]] QTreeWidget& Values() const { return *FValues; }
  [[nodiscard]] QLabel& PathLabel() const { return *FPath; }
  [[nodiscard]] QLabel& TypeLabel() const { return *FType; }
  [[nodiscard]] QLabel& DescriptionLabel() const { return *FDescription; }

private:
  struct TSelection {
    std::string Object;
    std::optional<std::string> Counter; // none for an object or its instance-count node
  };
  void ClearDetails();
  void FillTree(const os::TCounters& objects);
  void SelectionChanged();
  void StartSample(const TSelection& selection);

  os::IPerfCounters* FCounters;
  model::TFormatSettings FSettings;
  QTreeWidget* FTree = nullptr;
  QTreeWidget* FValues = nullptr;
  QLabel* FPath = nullptr;
  QLabel* FType = nullptr;
  QLabel* FDescription = nullptr;
  std::optional<TSelection> FPending; // chosen while a sample ran
  bool FLoaded = false;
  TBackgroundTask FTask{this};
};

} // namespace ostrel::gui
