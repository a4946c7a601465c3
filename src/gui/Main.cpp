#include "core/Error.h"
#include "core/Version.h"
#include "core/discovery/NeighborhoodBrowser.h"
#include "core/explorer/WakeOnLan.h"
#include "core/model/RemovableAppDrive.h"
#include "core/probes/NameResolution.h"
#include "core/refdata/ReferenceTables.h"
#include "core/scan/DeepScan.h"
#include "core/scan/SystemHostProbes.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerMRU.h"
#include "core/settings/SettingsLocation.h"
#include "docs/ProgramHelp.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/explorer/ExplorerWindow.h"
#include "gui/explorer/LocalMachine.h"
#include "gui/main/Application.h"
#include "gui/main/MainWindow.h"
#include "gui/main/SingleInstance.h"
#include "gui/settings/KeychainSecretStore.h"
#include "gui/settings/MainSettings.h"
#include "gui/widgets/Theme.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/DeepBackends.h"
#include "platform/linux/DefaultDomain.h"
#include "platform/linux/ExplorerBackends.h"
#include "platform/linux/LdapDirectory.h"
#include "platform/linux/LinuxNeighborhoodTransport.h"
#include "platform/linux/LinuxNetworkSource.h"
#include "platform/linux/LinuxSweepSockets.h"
#include "platform/linux/ProbeBackends.h"
#include "platform/linux/RemovableDrive.h"
#include "platform/linux/ResolvSrvLookup.h"
#include "platform/linux/SecretProcess.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// "10.0.0.1,10.0.0.2" -> {"10.0.0.1", "10.0.0.2"}
std::vector<std::string> SplitAddresses(const std::string& joined) {
  std::vector<std::string> addresses;
  std::stringstream stream(joined);
  std::string item;
  while (std::getline(stream, item, ',')) {
    if (!item.empty()) {
      addresses.push_back(item);
    }
  }
  return addresses;
}

} // namespace

int main(int argc, char** argv) {
  using namespace ostrel;
  // Host credentials and lookup keys are held while the program runs: no core dump may hold them.
  (void)platform::linux_os::ProtectSecretsOfThisProcess();
  // Help and version need no display.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << docs::FormatUsage(docs::GuiProgramHelp());
      return 0;
    }
    if (arg == "--version" || arg == "-V") {
      std::cout << kAppName << " " << kAppVersion << " (" << kAppLicense << ")\n";
      return 0;
    }
  }
  gui::TApplication application(argc, argv);
  // Qt has taken its own options out of the list; what is left are device-list files.
  QStringList files = QCoreApplication::arguments().mid(1);
  for (const QString& file : files) {
    if (file.startsWith(QLatin1Char('-'))) {
      std::cerr << "ostrel: unknown option '" << file.toStdString()
                << "'. Run 'ostrel --help' for the usage.\n";
      return 2;
    }
  }
  gui::TSingleInstance instance(gui::TSingleInstance::DefaultServerPath());
  if (!files.isEmpty() && instance.ForwardToRunning(files)) {
    return 0;
  }
  gui::InitGuiResources();

  // The program-wide objects in start-up order; they are released in reverse.
  std::optional<refdata::TReferenceTables> tables;
  try {
    tables.emplace();
  } catch (const EOstrelError&) {
    // Without the embedded tables the scan still runs; only the vendor names stay empty.
  }
  const platform::linux_os::TProbeBackends backends = platform::linux_os::MakeProbeBackends();
  scan::TSystemHostProbes probes(
      scan::TProbeServices{*backends.Icmp, *backends.NodeStatus, *backends.Resolver,
                           *backends.TcpConnector, *backends.ArpRequester, *backends.ArpCache,
                           *backends.LocalAdapters, tables ? &*tables : nullptr});
  probes.SetSweepOpener(platform::linux_os::OpenSweepSockets);

  // The deep queries of live hosts, with the remote readers this build has.
  const auto deepBackends = platform::linux_os::MakeDeepBackends();
  scan::TDeepScan deepStage(deepBackends->Services());
  // The device explorer's readers share the deep backends' clients and logins.
  const auto explorerBackends = platform::linux_os::MakeExplorerBackends(*deepBackends);

  platform::linux_os::TLinuxNetworkSource networkSource;
  platform::linux_os::TNetlinkChangeWatcher networkWatcher;

  gui::TTheme theme;
  theme.Apply(gui::TThemeKind::Light);

  // The settings file; without a usable place the settings last only for this session.
  std::shared_ptr<settings::TLayoutManagerINIStorage> storage;
  try {
    const platform::linux_os::TRemovableDrive drives;
    const std::filesystem::path programFolder =
        QCoreApplication::applicationDirPath().toStdString();
    storage = std::make_shared<settings::TLayoutManagerINIStorage>(
        settings::GetSettingsFilePath(model::IsRemovableAppDrive(drives), programFolder));
  } catch (const std::exception& error) {
    gui::ErrorBox(QString::fromStdString(error.what()));
  }
  gui::TKeychainSecretStore secretStore;
  std::unique_ptr<gui::TMainSettings> mainSettings;
  settings::TLayoutManagerMRU recent;
  recent.SetMaxItems(15);
  if (storage != nullptr) {
    mainSettings = std::make_unique<gui::TMainSettings>(storage, &secretStore);
    recent.SetStorage(storage);
  }

  platform::linux_os::TCurlHttpClient http;
  gui::TMainServices services;
  services.Http = &http;
  services.Settings = mainSettings.get();
  if (storage != nullptr) {
    services.Recent = &recent;
  }
  services.Probes = &probes;
  services.DeepStage = &deepStage;
  services.Network = &networkSource;
  services.NetworkWatcher = &networkWatcher;
  services.ResolveTargets = scan::MakeTargetResolver(*backends.Resolver);
  services.Resolve = [&backends](const std::string& name) {
    return SplitAddresses(probes::GetIPv4AddressesByName(name, *backends.Resolver));
  };
  platform::linux_os::TLinuxNeighborhoodTransport neighborhoodTransport;
  discovery::TNeighborhoodBrowser neighborhood(neighborhoodTransport, *backends.NodeStatus,
                                               *backends.Resolver);
  services.Neighborhood = &neighborhood;
  services.NameResolver = backends.Resolver.get();
  platform::linux_os::TLdapDirectory directory;
  services.Directory = &directory;
  platform::linux_os::TResolvSrvLookup dcLocator;
  services.DcLocator = &dcLocator;
  services.ListDomains = [] {
    std::vector<std::string> domains;
    if (std::string domain = platform::linux_os::ReadDefaultDirectoryDomain(); !domain.empty())
      domains.push_back(std::move(domain));
    return domains;
  };
  gui::TExplorerServices explorer;
  explorer.Readers = {explorerBackends->Shares.get(),           explorerBackends->Services.get(),
                      explorerBackends->Processes.get(),        explorerBackends->Software.get(),
                      explorerBackends->TerminalSessions.get(), explorerBackends->Accounts.get()};
  explorer.NetApi = deepBackends->NetApi.get();
  explorer.Icmp = backends.Icmp.get();
  explorer.ReverseName = [&backends](const std::string& address) {
    return probes::GetHostNameByAddress(address, *backends.Resolver);
  };
  explorer.IsLocalHost = gui::IsLocalHost;
  explorer.LocalName = gui::LocalComputerName;
  explorer.Format = model::UserFormatSettings();
  explorer.Tools.EventLogs = explorerBackends->EventLogs.get();
  explorer.Tools.Journal = explorerBackends->Journal.get();
  explorer.Tools.Counters = explorerBackends->Counters.get();
  explorer.Tools.Tcp = explorerBackends->Tcp.get();
  explorer.Tools.Wmi = deepBackends->Wmi.get();
  explorer.Tools.Actions = explorerBackends->Actions.get();
  explorer.Tools.Broadcast = explorerBackends->Broadcast.get();
  if (tables)
    explorer.Tools.PortScan.PortName = [&tables](std::uint16_t port) {
      return tables->PortName(port);
    };
  explorer.Tools.DirectedBroadcast = [&networkSource](const std::string& address) {
    return explorer::DirectedBroadcastOf(networkSource.ReadNetwork(), address);
  };
  explorer.Tools.Format = explorer.Format;
  services.Explorer = &explorer;
  gui::TMainWindow window(theme, std::move(services));
  window.show();
  auto openFiles = [&window, &recent, &storage](const QStringList& names) {
    window.raise();
    window.activateWindow();
    for (const QString& name : names) {
      if (!window.Action(QStringLiteral("acOpen"))->isEnabled()) {
        gui::ErrorBox(
            QCoreApplication::translate("ostrel", "Cannot open %1 while a scan runs.").arg(name));
        return;
      }
      window.CheckSave();
      try {
        window.OpenFile(name);
        if (storage != nullptr) {
          recent.Add(name.toStdString());
        }
      } catch (const std::exception& error) {
        gui::ErrorBox(QString::fromStdString(error.what()));
      }
    }
  };
  instance.Listen();
  QObject::connect(&instance, &gui::TSingleInstance::FilesReceived, &window, openFiles);
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &window, [openFiles, files] { openFiles(files); });
  }
  return gui::TApplication::exec();
}
