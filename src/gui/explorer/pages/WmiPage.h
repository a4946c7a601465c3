#pragma once

#include "core/os/Wmi.h"
#include "gui/explorer/pages/ToolPage.h"
#include "gui/main/BackgroundTask.h"

#include <QStringList>

class QComboBox;
class QTreeWidget;

namespace ostrel::gui {

// "WMI Explorer": runs the query typed or picked in eWMI against the device and lists the
// returned objects (WMIList: "#" and the first object's properties). Connects as the current
// user first, then with each logon the window hands over, in order.
class TWmiPage : public TToolPage {
  Q_OBJECT

public:
  // The queries offered in the drop-down, in order.
  static QStringList PresetQueries();
  // The text shown when the device is this Linux machine, which has no WMI.
  static QString NoWmiHereText();

  // `locator` may be null (this build speaks no WMI); it must outlive the page.
  explicit TWmiPage(os::IWmiLocator* locator, QWidget* parent = nullptr);

  void Bind(const TExplorerTarget& target) override;
  void Load(bool /*force*/) override {} // queries run only on "Execute"
  void Cancel() override;
  [[nodiscard]] QString ExportName() const override { return QStringLiteral("WMIList"); }
  bool Export(const QString& fileName, QString& error) const override;

  // Runs the query of the query box, as "Execute" does.
  void Execute();
  [[nodiscard]] QComboBox& QueryBox() const { return *FQuery; }
  [[nodiscard]] QTreeWidget& List() const { return *FList; }

private:
  void ShowResult(const os::TInstances& instances);

  os::IWmiLocator* FLocator;
  QWidget* FPanel = nullptr;
  QComboBox* FQuery = nullptr;
  QTreeWidget* FList = nullptr;
  os::TInstances FInstances;
  TBackgroundTask FTask{this};
};

} // namespace ostrel::gui
