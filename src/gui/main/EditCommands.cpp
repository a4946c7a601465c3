#include "gui/main/EditCommands.h"

#include "core/devices/DeviceList.h"
#include "core/model/DeviceInspector.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/devices/InspectorView.h"
#include "gui/dialogs/EditDialog.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/lookups/BackgroundWork.h"
#include "gui/main/DeviceGrid.h"
#include "gui/main/MainPanels.h"
#include "gui/main/MainWindow.h"

#include <QAction>

namespace ostrel::gui {

TEditCommands::TEditCommands(TMainWindow& window) : QObject(&window), FWindow(window) {
  const std::pair<const char*, void (TEditCommands::*)()> commands[] = {
      {"acAdd", &TEditCommands::OnAdd},         {"acEdit", &TEditCommands::OnEdit},
      {"acDel", &TEditCommands::OnDelete},      {"acClearContent", &TEditCommands::OnClearContent},
      {"acClear", &TEditCommands::OnClearList},
  };
  for (const auto& [name, handler] : commands) {
    connect(window.Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  }
}

void TEditCommands::OnAdd() {
  const std::optional<TDeviceTexts> texts = TEditDialog::Execute(&FWindow, {});
  if (!texts) {
    return;
  }
  devices::TDeviceTexts device{texts->IPv4Address.toStdString(), texts->Name.toStdString(),
                               texts->Desc.toStdString()};
  // A host name is resolved off the GUI thread; the window keeps repainting meanwhile.
  auto resolve = FWindow.Services().Resolve;
  std::vector<std::string> resolved;
  if (resolve && !device.Name.empty()) {
    RunWhileWaiting([&resolved, &resolve, &device] { resolved = resolve(device.Name); });
  }
  const int position = FWindow.Devices().AddByHand(
      device, [&resolved](const std::string& /*name*/) { return resolved; });
  FWindow.DeviceModel().Refresh();
  if (position >= 0) {
    FWindow.Grid().FocusPosition(position);
  }
  FWindow.SetCountTexts();
  FWindow.SetModified(true);
  FWindow.SetControls();
}

void TEditCommands::OnEdit() {
  const int position = FWindow.Grid().FocusedPosition();
  if (position < 0) {
    return;
  }
  const bool stored = FWindow.Devices().EditByHand(
      static_cast<std::size_t>(position), [this](devices::TDeviceTexts& texts) {
        const std::optional<TDeviceTexts> edited = TEditDialog::Execute(
            &FWindow, {QString::fromStdString(texts.Address), QString::fromStdString(texts.Name),
                       QString::fromStdString(texts.Desc)});
        if (!edited) {
          return false;
        }
        texts = {edited->IPv4Address.toStdString(), edited->Name.toStdString(),
                 edited->Desc.toStdString()};
        return true;
      });
  if (stored) {
    FWindow.DeviceModel().Refresh();
    FWindow.Grid().RefreshInspector();
    FWindow.SetModified(true);
  }
}

void TEditCommands::OnDelete() {
  const std::vector<int> positions = FWindow.Grid().SelectedPositions();
  if (positions.empty() ||
      !ConfirmBox(tr("Delete %1 selected items?").arg(static_cast<int>(positions.size())))) {
    return;
  }
  FWindow.Devices().DeletePositions(positions);
  FWindow.DeviceModel().Reset();
  model::ClearDeviceInspector(FWindow.Panels().Inspector());
  FWindow.SetCountTexts();
  FWindow.SetModified(true);
  FWindow.SetControls();
}

void TEditCommands::OnClearContent() {
  const int position = FWindow.Grid().FocusedPosition();
  if (position < 0 || !ConfirmBox(tr("Clear content of selected item?"))) {
    return;
  }
  FWindow.Devices().ClearContent(static_cast<std::size_t>(position));
  FWindow.DeviceModel().Refresh();
  FWindow.Grid().RefreshInspector();
  FWindow.SetModified(true);
}

void TEditCommands::OnClearList() {
  if (!ConfirmBox(tr("Clear list?"))) {
    return;
  }
  FWindow.Devices().Clear();
  FWindow.DeviceModel().Reset();
  FWindow.Panels().ClearInspector();
  FWindow.SetCountTexts();
  FWindow.SetControls();
  FWindow.SetModified(true);
}

} // namespace ostrel::gui
