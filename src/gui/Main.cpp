#include "core/model/RemovableAppDrive.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerMRU.h"
#include "core/settings/SettingsLocation.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/main/Application.h"
#include "gui/main/MainWindow.h"
#include "gui/settings/KeychainSecretStore.h"
#include "gui/settings/MainSettings.h"
#include "gui/widgets/Theme.h"
#include "platform/linux/RemovableDrive.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
  ostrel::gui::TApplication application(argc, argv);
  ostrel::gui::InitGuiResources();
  ostrel::gui::TTheme theme;
  theme.Apply(ostrel::gui::TThemeKind::Light);

  // The settings file; without a usable place the settings last only for this session.
  std::shared_ptr<ostrel::settings::TLayoutManagerINIStorage> storage;
  try {
    const ostrel::platform::linux_os::TRemovableDrive drives;
    const std::filesystem::path programFolder =
        QCoreApplication::applicationDirPath().toStdString();
    storage = std::make_shared<ostrel::settings::TLayoutManagerINIStorage>(
        ostrel::settings::GetSettingsFilePath(ostrel::model::IsRemovableAppDrive(drives),
                                              programFolder));
  } catch (const std::exception& error) {
    ostrel::gui::ErrorBox(QString::fromStdString(error.what()));
  }
  ostrel::gui::TKeychainSecretStore secretStore;
  std::unique_ptr<ostrel::gui::TMainSettings> settings;
  ostrel::settings::TLayoutManagerMRU recent;
  recent.SetMaxItems(15);
  if (storage != nullptr) {
    settings = std::make_unique<ostrel::gui::TMainSettings>(*storage, &secretStore);
    recent.SetStorage(storage);
  }

  // The Linux probe backend plugs in here (TMainServices::Probes and Resolve) once the scan's
  // probe adapter is part of the core; until then the scan commands stay disabled.
  ostrel::gui::TMainServices services;
  services.Settings = settings.get();
  if (storage != nullptr) {
    services.Recent = &recent;
  }
  ostrel::gui::TMainWindow window(theme, std::move(services));
  window.show();
  return ostrel::gui::TApplication::exec();
}
