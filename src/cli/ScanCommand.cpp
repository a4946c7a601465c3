#include "cli/ScanCommand.h"

#include "cli/DeviceTable.h"
#include "cli/InterfacesCommand.h"
#include "cli/InventoryCommand.h"
#include "cli/LoginPassword.h"
#include "core/devices/DeviceFile.h"
#include "core/devices/DeviceList.h"
#include "core/discovery/NetworkConfiguration.h"
#include "core/model/Prefs.h"
#include "core/model/RemovableAppDrive.h"
#include "core/net/IPv4.h"
#include "core/net/IntegerText.h"
#include "core/probes/AddressText.h"
#include "core/probes/Ping.h"
#include "core/probes/PortList.h"
#include "core/refdata/ReferenceTables.h"
#include "core/scan/DeepScan.h"
#include "core/scan/MainThreadQueue.h"
#include "core/scan/RangeList.h"
#include "core/scan/ScanEngine.h"
#include "core/scan/SystemHostProbes.h"
#include "core/scan/Targets.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/SettingsLocation.h"
#include "core/settings/StoredCreds.h"
#include "platform/linux/DeepBackends.h"
#include "platform/linux/LinuxNetworkSource.h"
#include "platform/linux/LinuxSweepSockets.h"
#include "platform/linux/ProbeBackends.h"
#include "platform/linux/RemovableDrive.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <unistd.h>

namespace ostrel::cli {
namespace {

using namespace std::chrono_literals;

struct TScanOptions {
  std::vector<net::TIPv4> Addresses;
  model::TPrefs Prefs;
  std::string CsvFile;
  bool Json = false;
  bool All = false;
  std::string User;                     // --user: a login for the deep queries
  std::string Domain;                   // --domain
  std::optional<std::string> Inventory; // --inventory: the location, "" for the default
  std::string Targets;                  // the targets as given, for the inventory
};

class TUsageError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

std::int64_t ReadNumber(const std::string& option, const std::string& text, std::int64_t low,
                        std::int64_t high) {
  const auto value = net::TryStrToInt(text);
  if (!value || *value < low || *value > high)
    throw TUsageError(
        fmt::format("{} takes a number from {} to {}, not '{}'", option, low, high, text));
  return *value;
}

TScanOptions ParseScanOptions(const TArgs& args, const scan::TTargetResolver& resolve) {
  TScanOptions options;
  // The command line asks hosts about themselves only when told to.
  options.Prefs.Extra = false;
  std::vector<std::string> positional;
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (auto inventory = ReadInventoryOption(args, i)) {
      options.Inventory = std::move(inventory);
      continue;
    }
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size())
        throw TUsageError(fmt::format("{} needs a value", arg));
      return args[++i];
    };
    model::TPrefs& prefs = options.Prefs;
    if (arg == "--threads")
      prefs.ThreadNumber = static_cast<std::uint8_t>(ReadNumber(arg, value(), 1, 255));
    else if (arg == "--icmp")
      prefs.ICMP = true;
    else if (arg == "--no-icmp")
      prefs.ICMP = false;
    else if (arg == "--timeout")
      prefs.PingTimeout = static_cast<std::uint32_t>(ReadNumber(arg, value(), 1, 60000));
    else if (arg == "--retries")
      prefs.PingRetries = static_cast<std::uint8_t>(ReadNumber(arg, value(), 1, 10));
    else if (arg == "--rate")
      prefs.SweepRate = static_cast<std::uint32_t>(ReadNumber(arg, value(), 1, 1000000));
    else if (arg == "--no-sweep")
      prefs.SweepRate = 0;
    else if (arg == "--netbios")
      prefs.NetBIOS = true;
    else if (arg == "--no-netbios")
      prefs.NetBIOS = false;
    else if (arg == "--arp")
      prefs.ARP = true;
    else if (arg == "--no-arp")
      prefs.ARP = false;
    else if (arg == "--ipv6")
      prefs.IPv6 = true;
    else if (arg == "--no-ipv6")
      prefs.IPv6 = false;
    else if (arg == "--ports") {
      prefs.Port = value();
      prefs.PortScan = !probes::ParsePortList(prefs.Port).empty(); // raises for a bad item
    } else if (arg == "--no-ports")
      prefs.PortScan = false;
    else if (arg == "--deep")
      prefs.Extra = true;
    else if (arg == "--no-deep")
      prefs.Extra = false;
    else if (arg == "--registry")
      prefs.REGISTRY = prefs.Extra = true;
    else if (arg == "--wmi")
      prefs.WMI = prefs.Extra = true;
    else if (arg == "--snmp")
      prefs.SNMP = prefs.Extra = true;
    else if (arg == "--user")
      options.User = value();
    else if (arg == "--domain")
      options.Domain = value();
    else if (arg == "--password" || arg.starts_with("--password="))
      throw TUsageError(fmt::format("a password is never taken on the command line, where other "
                                    "users can read it: set {} or type it when asked",
                                    kPasswordVariable));
    else if (arg == "--csv")
      options.CsvFile = value();
    else if (arg == "--json")
      options.Json = true;
    else if (arg == "--all")
      options.All = true;
    else if (arg == "-iL" || arg == "--input-list") {
      const std::string& file = value();
      for (auto& target : scan::ReadTargetFile(file))
        listed.push_back(std::move(target));
    } else if (arg.starts_with("-") && arg.size() > 1)
      throw TUsageError(fmt::format("unknown option '{}'", arg));
    else
      positional.push_back(arg);
  }
  if (options.User.empty() && !options.Domain.empty())
    throw TUsageError("--domain needs --user");
  if (!options.User.empty() && !options.Prefs.Extra)
    throw TUsageError("--user is a login for the deep queries: add --deep");
  if (positional.empty() && listed.empty())
    throw TUsageError("give the addresses to scan: a range START END such as "
                      "'scan 192.168.1.1 192.168.1.254', a block such as 192.168.1.0/24, a "
                      "range such as 192.168.1.1-254, a host name, or -iL FILE");
  try {
    if (!listed.empty()) {
      // A file's lines are targets of their own, never the two ends of a range.
      positional.insert(positional.end(), listed.begin(), listed.end());
      if (positional.size() == 2)
        positional = {positional[0] + "," + positional[1]};
    }
    options.Addresses = scan::ParseTargets(positional, resolve, scan::kMaxScanAddresses);
    for (const auto& target : positional)
      options.Targets += (options.Targets.empty() ? "" : " ") + target;
  } catch (const scan::ETargetError& error) {
    throw TUsageError(error.what());
  }
  return options;
}

// Ctrl+C during a scan: the handler only notes the press; the main thread turns it into the
// Cancel command. A second press ends the program as usual.
// A lock-free atomic, so the handler may set it on whichever thread the signal arrives.
std::atomic<int> gInterrupted{0}; // NOLINT: a signal handler's flag must be global
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteInterrupt(int) {
  gInterrupted = 1;
  std::signal(SIGINT, SIG_DFL);
}

class TInterruptGuard {
public:
  TInterruptGuard() {
    gInterrupted = 0;
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &FPrevious);
  }
  ~TInterruptGuard() { ::sigaction(SIGINT, &FPrevious, nullptr); }
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

private:
  struct sigaction FPrevious {};
};

// The command line's main thread: runs the tasks' hand-offs and turns Ctrl+C into Cancel.
class TCliMainThread final : public scan::IMainThread {
public:
  void SetEngine(scan::TScanEngine* engine) { FEngine = engine; }

  void RunAndWait(const std::function<void()>& procedure) override { FQueue.RunAndWait(procedure); }
  void ProcessPending(std::chrono::milliseconds maxWait) override {
    FQueue.ProcessPending(maxWait);
    if (gInterrupted != 0 && !FCancelled && FEngine != nullptr && FEngine->CancelEnabled()) {
      FCancelled = true;
      FEngine->Cancel();
    }
  }
  void Wake() override { FQueue.Wake(); }

private:
  scan::TMainThreadQueue FQueue;
  scan::TScanEngine* FEngine = nullptr;
  bool FCancelled = false;
};

// Progress on stderr: a bar with counts and the time left on a terminal, else the status lines.
class TCliObserver final : public scan::IScanObserver {
public:
  TCliObserver(std::ostream& err, bool terminal) : FErr(err), FTerminal(terminal) {}

  std::map<std::uint32_t, model::TNetObject> LastReports; // by address, for --all

  void ScanStarted(std::size_t count) override {
    FStarted = std::chrono::steady_clock::now();
    FMaximum = static_cast<std::int64_t>(count);
  }
  void ThreadPanelCaption(const std::string&) override {}
  void ThreadRowAdded(std::size_t, const std::string&, const std::string&) override {}
  void ThreadRowIcon(std::size_t, scan::TThreadRowIcon) override {}
  void ThreadRowTime(std::size_t, const std::string&, bool) override {}
  void StatisticChanged(scan::TStatisticRow, const std::string&, const std::string&) override {}
  void ProgressChanged(std::int64_t position, std::int64_t maximum) override {
    FPosition = position;
    FMaximum = maximum;
    DrawBar(false);
  }
  void ScanEnded() override { DrawBar(true); }
  void DeviceListChanged(std::int64_t count, const model::TNetObject& record) override {
    FLive = count;
    LastReports[record.IPv4.Value] = record;
  }
  void StatusTextChanged(const std::string& text) override {
    if (FTerminal && FBarShown) {
      FErr << "\r\x1b[K";
      FBarShown = false;
    }
    FErr << text << '\n' << std::flush;
  }
  void CommandStateChanged() override {}

private:
  void DrawBar(bool final) {
    if (!FTerminal || FMaximum <= 0)
      return;
    const auto now = std::chrono::steady_clock::now();
    if (!final && FPosition < FMaximum && now - FLastDraw < 100ms)
      return;
    FLastDraw = now;
    constexpr int kWidth = 30;
    const auto filled = static_cast<int>(kWidth * FPosition / FMaximum);
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - FStarted).count();
    std::string eta = "--:--";
    if (FPosition > 0) {
      const auto left = elapsed * (FMaximum - FPosition) / FPosition;
      eta = fmt::format("{:02}:{:02}", left / 60, left % 60);
    }
    FErr << fmt::format("\r\x1b[K[{}{}] {}/{} addresses, {} live, ETA {}",
                        std::string(static_cast<std::size_t>(filled), '#'),
                        std::string(static_cast<std::size_t>(kWidth - filled), '.'), FPosition,
                        FMaximum, FLive, eta)
         << std::flush;
    FBarShown = true;
  }

  std::ostream& FErr;
  bool FTerminal;
  bool FBarShown = false;
  std::chrono::steady_clock::time_point FStarted{};
  std::chrono::steady_clock::time_point FLastDraw{};
  std::int64_t FPosition = 0;
  std::int64_t FMaximum = 0;
  std::int64_t FLive = 0;
};

// The login of --user and --domain, tried before the stored credentials. The domain goes with
// the user name as DOMAIN\user.
void AddCommandLineLogin(TScanOptions& options, const TCliContext& context) {
  if (options.User.empty())
    return;
  const bool terminal = &context.Err == &std::cerr && ::isatty(STDIN_FILENO) == 1;
  const auto password = LoginPassword(std::getenv(kPasswordVariable), terminal, [&] {
    return PromptPasswordNoEcho(context.Err, options.User);
  });
  if (!password)
    throw TUsageError(fmt::format("--user needs a password: set {} (empty for none) or run on "
                                  "a terminal to type it",
                                  kPasswordVariable));
  const std::string user =
      options.Domain.empty() ? options.User : options.Domain + "\\" + options.User;
  options.Prefs.Creds.insert(options.Prefs.Creds.begin(),
                             model::TCred{true, user, *password, "command line", false});
}

// The stored credentials of the settings file that the GUI uses: next to the program on a
// removable drive, else in the user's configuration folder.
model::TCreds ReadSettingsCreds() {
  const platform::linux_os::TRemovableDrive drives;
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  settings::TLayoutManagerINIStorage storage(settings::GetSettingsFilePath(
      model::IsRemovableAppDrive(drives), error ? std::filesystem::path() : program.parent_path()));
  return settings::ReadStoredCreds(storage);
}

std::vector<model::TNetObject> SortedByAddress(std::vector<model::TNetObject> devices) {
  std::stable_sort(devices.begin(), devices.end(),
                   [](const auto& a, const auto& b) { return a.IPv4.Value < b.IPv4.Value; });
  return devices;
}

// What the inventory learns from the scan. A scan cut short by Ctrl+C covered only the
// addresses that reported, so that the others are not taken for gone.
TInventoryScan InventoryScanOf(const TScanOptions& options,
                               const std::vector<model::TNetObject>& found,
                               const std::map<std::uint32_t, model::TNetObject>& reported,
                               std::chrono::system_clock::time_point started) {
  TInventoryScan scan;
  scan.Targets = options.Targets;
  if (gInterrupted != 0) {
    for (const auto& entry : reported)
      scan.Scanned.push_back(net::TIPv4{entry.first});
  } else
    scan.Scanned = options.Addresses;
  scan.Prefs = options.Prefs;
  scan.Found = found;
  auto seconds = [](std::chrono::system_clock::time_point instant) {
    return std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
  };
  scan.Started = seconds(started);
  scan.Ended = seconds(std::chrono::system_clock::now());
  return scan;
}

} // namespace

namespace {

// Scans the addresses into the list (which may hold records already) and prints what it holds.
int ScanAndPrint(const TScanOptions& options, devices::TDeviceList& list, TCliContext& context,
                 scan::IHostProbes& probes, scan::IDeepStage* deepStage) {
  const bool terminal = &context.Err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
  TCliMainThread mainThread;
  TCliObserver observer(context.Err, terminal);
  const auto started = std::chrono::system_clock::now();
  {
    const TInterruptGuard interrupt;
    scan::TScanEngine engine(list, probes, mainThread, observer, deepStage);
    mainThread.SetEngine(&engine);
    engine.SetThreadNumber(options.Prefs.ThreadNumber);
    engine.RunIPRangeCommand(options.Addresses, options.Prefs);
    mainThread.SetEngine(nullptr);
  }

  const auto found = SortedByAddress(list.TakeForSave());
  if (!options.CsvFile.empty())
    devices::SaveDeviceFile(options.CsvFile, found);
  bool inventoryStored = true;
  if (options.Inventory)
    inventoryStored =
        StoreInInventory(*options.Inventory,
                         InventoryScanOf(options, found, observer.LastReports, started), context);
  std::vector<model::TNetObject> shown = found;
  if (options.All) {
    shown.clear();
    for (const auto& [address, record] : observer.LastReports) {
      model::TNetObject stored;
      shown.push_back(list.FindObject(net::TIPv4{address}, stored) ? stored : record);
    }
    shown = SortedByAddress(std::move(shown));
  }
  if (options.Json)
    PrintDeviceJson(context.Out, shown);
  else if (options.Prefs.Extra)
    PrintDeepDeviceTable(context.Out, shown);
  else
    PrintDeviceTable(context.Out, shown);
  if (!inventoryStored)
    return kExitBadInput;
  return found.empty() ? kExitNothingFound : kExitOk;
}

} // namespace

int RunScanWith(const TArgs& args, TCliContext& context, scan::IHostProbes& probes,
                bool icmpAvailable, const scan::TTargetResolver& resolve,
                scan::IDeepStage* deepStage, const TStoredCredsReader& storedCreds) {
  TScanOptions options;
  try {
    options = ParseScanOptions(args, resolve);
    AddCommandLineLogin(options, context);
  } catch (const EOstrelError& error) { // a usage or target error: nothing was probed
    context.Err << "ostrel-cli scan: " << error.what() << "\n";
    return kExitBadInput;
  }
  if (options.Prefs.Extra && storedCreds) {
    try {
      auto stored = storedCreds();
      options.Prefs.Creds.insert(options.Prefs.Creds.end(), stored.begin(), stored.end());
    } catch (const EOstrelError& error) {
      context.Err << "ostrel-cli scan: the stored credentials are not available: " << error.what()
                  << "\n";
    }
  }
  if (options.Prefs.ICMP && !icmpAvailable)
    context.Err << probes::kIcmpUnavailableMessage << "\n";
  devices::TDeviceList list;
  return ScanAndPrint(options, list, context, probes, deepStage);
}

int RunListScan(devices::TDeviceList& list, const std::vector<net::TIPv4>& addresses, bool json,
                TCliContext& context, scan::IHostProbes& probes) {
  TScanOptions options;
  options.Addresses = addresses;
  options.Json = json;
  return ScanAndPrint(options, list, context, probes, nullptr);
}

TCliProbes MakeSystemHostProbes(platform::linux_os::TProbeBackends& backends,
                                TCliContext& context) {
  TCliProbes result;
  try {
    result.Tables = std::make_unique<refdata::TReferenceTables>();
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli: vendor names are not available: " << error.what() << "\n";
  }
  result.Probes = std::make_unique<scan::TSystemHostProbes>(scan::TProbeServices{
      *backends.Icmp, *backends.NodeStatus, *backends.Resolver, *backends.TcpConnector,
      *backends.ArpRequester, *backends.ArpCache, *backends.LocalAdapters, result.Tables.get()});
  result.Probes->SetSweepOpener(platform::linux_os::OpenSweepSockets);
  return result;
}

int RunScanCommand(const TArgs& args, TCliContext& context) {
  TArgs scanArgs = args;
  platform::linux_os::TLinuxNetworkSource network;
  discovery::TNetworkConfiguration config(network);
  if (!ExpandLocalRange(scanArgs, context, config))
    return kExitNothingFound;
  platform::linux_os::TProbeBackends backends = platform::linux_os::MakeProbeBackends();
  const TCliProbes probes = MakeSystemHostProbes(backends, context);
  const auto deepBackends = platform::linux_os::MakeDeepBackends();
  scan::TDeepScan deepStage(deepBackends->Services());
  return RunScanWith(scanArgs, context, *probes.Probes, backends.Icmp->IsAvailable(),
                     scan::MakeTargetResolver(*backends.Resolver), &deepStage, ReadSettingsCreds);
}

int RunOpenCommand(const TArgs& args, TCliContext& context) {
  bool json = false;
  std::vector<std::string> files;
  for (const auto& arg : args) {
    if (arg == "--json")
      json = true;
    else if (arg.starts_with("-") && arg.size() > 1) {
      context.Err << "ostrel-cli open: unknown option '" << arg << "'\n";
      return kExitBadInput;
    } else
      files.push_back(arg);
  }
  if (files.size() != 1) {
    context.Err << "ostrel-cli open: give one device-list file, such as 'open devices.csv'\n";
    return kExitBadInput;
  }
  const auto devices = devices::LoadDeviceFile(files[0]);
  if (json)
    PrintDeviceJson(context.Out, devices);
  else
    PrintDeviceTable(context.Out, devices);
  return devices.empty() ? kExitNothingFound : kExitOk;
}

} // namespace ostrel::cli
