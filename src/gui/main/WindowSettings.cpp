#include "gui/main/WindowSettings.h"

#include "core/Error.h"
#include "core/scan/ScanEngine.h"
#include "core/settings/LayoutManagerMRU.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/explorer/ExplorerController.h"
#include "gui/layout/LayoutManagerVSTLayout.h"
#include "gui/main/DeviceGrid.h"
#include "gui/main/MainPanels.h"
#include "gui/main/MainWindow.h"
#include "gui/main/ScanController.h"
#include "gui/settings/MainSettings.h"
#include "gui/settings/PrefsDialog.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeView>

namespace ostrel::gui {

TWindowSettings::TWindowSettings(TMainWindow& window) : QObject(&window), FWindow(window) {
  connect(window.Action(QStringLiteral("acPrefs")), &QAction::triggered, this,
          &TWindowSettings::OnPrefs);
}

void TWindowSettings::RegisterLayout() {
  TLayoutManager& manager = FWindow.LayoutManager();
  TMainSettings* settings = FWindow.Services().Settings;
  // Read-only until the stored switch says otherwise: a first start writes nothing.
  FWindow.SetLayoutReadOnly(true);
  if (settings != nullptr) {
    manager.SetStorage(settings->Storage());
    try {
      settings->RegisterValues(manager.StoredValues());
    } catch (const EOstrelError& error) {
      // The file stays as it is: the layout stays read-only, so nothing overwrites it.
      manager.SetStorage(nullptr);
      ErrorBox(QString::fromStdString(error.what()));
    }
  }
  FWindow.SetLayoutControl(true);
  TMainPanels& panels = FWindow.Panels();
  TScanController& scan = FWindow.ScanControl();
  manager.Add(&FWindow.Grid().Tree(), {}, 0, TLayoutClass(&TLayoutManagerVSTLayout::Create));
  manager.Add(&scan.FirstBox(), {"Text"}, 0);
  manager.Add(&scan.LastBox(), {"Text"}, 0);
  manager.Add(&panels.InspectorPanel(), {"TagBool"}, 0);
  manager.Add(&scan.ThreadPanel(), {"TagBool"}, 0);
  manager.Add(&panels.Chart(), {"TagBool"}, 0);
  manager.Add(&FWindow.Theme(), {"ThemePreset"});
  manager.OnBeforeSave = [this](TLayoutManager& /*sender*/) { BeforeLayoutSave(); };
  manager.OnAfterRestore = [this](TLayoutManager& /*sender*/) { AfterLayoutRestore(); };
  manager.OnAfterSave = [this](TLayoutManager& /*sender*/) {
    // The recent files follow a save that happened.
    if (FWindow.Services().Recent != nullptr) {
      FWindow.Services().Recent->Save();
    }
  };
  FWindow.Grid().UpdateLayoutCommands();
}

void TWindowSettings::AfterLayoutRestore() {
  // Without a storage (none given, or the file could not be read) nothing was registered or
  // read: the settings keep their defaults.
  TMainSettings* settings = FWindow.Services().Settings;
  if (settings != nullptr && FWindow.LayoutManager().Storage() != nullptr) {
    settings->AfterRestore(FWindow.LayoutManager().StoredValues(), FWindow.LayoutReadOnly(),
                           FWindow.Prefs(), FWindow.Panels().Sizes());
  }
  FWindow.Panels().ApplySizes();
  FWindow.Grid().UpdateLayoutCommands();
  ApplyThreadNumber();
  if (FWindow.Explorer() != nullptr)
    FWindow.Explorer()->PrefsChanged();
}

void TWindowSettings::BeforeLayoutSave() {
  FWindow.Panels().StoreSizes();
  TMainSettings* settings = FWindow.Services().Settings;
  if (settings != nullptr && FWindow.LayoutManager().Storage() != nullptr) {
    settings->BeforeSave(FWindow.Prefs(), FWindow.Panels().Sizes(),
                         FWindow.LayoutManager().StoredValues());
  }
  FWindow.Grid().SaveDesignLayoutAsDefault();
}

void TWindowSettings::ApplyThreadNumber() {
  if (scan::TScanEngine* engine = FWindow.ScanControl().Engine()) {
    engine->SetThreadNumber(FWindow.Prefs().ThreadNumber);
  }
}

void TWindowSettings::OnPrefs() {
  TMainSettings* settings = FWindow.Services().Settings;
  const QString notice =
      settings != nullptr ? QString::fromStdString(settings->SecretsNotice()) : QString();
  QString keyText = settings != nullptr ? QString::fromStdString(settings->KeyText()) : QString();
  const bool withKeyText = settings != nullptr && settings->SecretsInSettingsFile();
  if (!TPrefsDialog::Execute(&FWindow, FWindow.Prefs(), FWindow.Scanning(), notice,
                             withKeyText ? &keyText : nullptr)) {
    return;
  }
  TLayoutManager& manager = FWindow.LayoutManager();
  if (settings != nullptr && manager.Storage() != nullptr) {
    try {
      if (withKeyText) {
        settings->SetKeyText(manager.StoredValues(), keyText.toStdString());
      }
      const bool wasReadOnly = FWindow.LayoutReadOnly();
      FWindow.SetLayoutReadOnly(!FWindow.Prefs().Persistent);
      if (!FWindow.LayoutReadOnly()) {
        manager.Save();
      } else if (!wasReadOnly) {
        // A read-only layout saves nothing, so the switch is written on its own; otherwise the
        // choice would be lost at the next start.
        const auto& storage = manager.Storage();
        storage->WriteBoolean(TMainSettings::kWindowSection, TMainSettings::kReadOnlyName, true);
        storage->Close();
      }
    } catch (const EOstrelError& error) {
      ErrorBox(QString::fromStdString(error.what()));
    }
  }
  FWindow.Grid().UpdateLayoutCommands();
  // The next scan runs with the new pool size; a running scan keeps its copy of the settings.
  ApplyThreadNumber();
}

} // namespace ostrel::gui
