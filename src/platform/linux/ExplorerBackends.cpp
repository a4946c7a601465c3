#include "platform/linux/ExplorerBackends.h"

#include "core/explorer/MachineJournal.h"
#include "core/explorer/Routers.h"
#include "core/explorer/snmp/SnmpProcessReader.h"
#include "core/explorer/snmp/SnmpSoftwareReader.h"
#include "core/explorer/windows/AccountReader.h"
#include "core/explorer/windows/EventLogReader.h"
#include "core/explorer/windows/PerfCounters.h"
#include "core/explorer/windows/ShareReader.h"
#include "core/explorer/windows/WindowsReaders.h"
#include "platform/linux/LinuxNetworkSource.h"
#include "platform/linux/LinuxSynSweepSocket.h"
#include "platform/linux/LocalMachineBackends.h"
#include "platform/linux/local/LocalReaders.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>

namespace ostrel::platform::linux_os {

namespace {

// This machine's host name, its first label, and the addresses of its interfaces, as the
// routers tell this machine from others. Read locally: no name lookup goes out.
std::vector<std::string> LocalHostNames() {
  std::vector<std::string> names;
  std::array<char, 256> buffer{};
  if (::gethostname(buffer.data(), buffer.size() - 1) == 0 && buffer[0] != '\0') {
    const std::string name(buffer.data());
    names.push_back(name);
    if (const auto dot = name.find('.'); dot != std::string::npos && dot > 0)
      names.push_back(name.substr(0, dot));
  }
  try {
    TLinuxNetworkSource source;
    for (const os::TOsAddress& address : source.ReadNetwork().Addresses) {
      std::array<char, INET6_ADDRSTRLEN> text{};
      const int family = address.IPv6 ? AF_INET6 : AF_INET;
      if (address.Bytes.size() == (address.IPv6 ? 16U : 4U) &&
          ::inet_ntop(family, address.Bytes.data(), text.data(), text.size()) != nullptr)
        names.emplace_back(text.data());
    }
  } catch (const std::exception&) {
    // Without the addresses this machine is still known by its names and loopback.
  }
  return names;
}

// The shares reader of this machine: the Samba server on its own loopback, when one runs.
class TLocalSambaShares final : public os::IShareReader {
public:
  explicit TLocalSambaShares(std::unique_ptr<os::IShareReader> reader)
      : FReader(std::move(reader)) {}
  std::uint32_t GetSharedResources(const std::string&, os::TSharedResources& shares) override {
    return FReader->GetSharedResources(kLoopback, shares);
  }
  std::uint32_t GetOpenFiles(const std::string&, os::TOpenFiles& files) override {
    return FReader->GetOpenFiles(kLoopback, files);
  }
  std::uint32_t GetSessions(const std::string&, os::TSessions& sessions) override {
    return FReader->GetSessions(kLoopback, sessions);
  }
  std::uint32_t CloseFile(const std::string&, std::uint32_t id) override {
    return FReader->CloseFile(kLoopback, id);
  }

private:
  static constexpr const char* kLoopback = "127.0.0.1";
  std::unique_ptr<os::IShareReader> FReader;
};

} // namespace

std::unique_ptr<TExplorerBackends> MakeExplorerBackends(const TDeepBackends& deep) {
  // The readers of each side before routing (their Broadcast and Tcp stay unused); a part left
  // null answers "not supported".
  TExplorerBackends local;  // this machine, from Linux's own sources
  TExplorerBackends remote; // other hosts, over the deep scan's backends
  local.Processes = MakeLocalProcessReader();
  local.Services = MakeLocalServiceReader();
  local.Software = MakeLocalSoftwareReader();
  local.TerminalSessions = MakeLocalTerminalSessionReader();
  local.Accounts = MakeLocalAccountReader();
  local.EventLogs = MakeLocalEventLogReader();
  local.Journal = MakeLocalMachineJournal();
  local.Counters = MakeLocalPerfCounters();
  local.Actions = MakeLocalActions();
  if (deep.Wmi) {
    remote.Services = explorer::windows::MakeWmiServiceReader(*deep.Wmi);
    remote.Processes = explorer::windows::MakeWmiProcessReader(*deep.Wmi);
    remote.TerminalSessions = explorer::windows::MakeWmiTerminalSessionReader(*deep.Wmi);
    remote.Actions = explorer::windows::MakeWmiRemoteActions(*deep.Wmi);
    remote.EventLogs = explorer::MakeWmiEventLogReader(*deep.Wmi);
    remote.Counters = explorer::MakeWmiPerfCounters(*deep.Wmi);
  }
  if (deep.Registry)
    remote.Software = explorer::windows::MakeRegistrySoftwareReader(*deep.Registry);
  if (deep.NetApi) {
    remote.Shares = explorer::MakeWindowsShareReader(*deep.NetApi, deep.Wmi.get());
    remote.Accounts = explorer::MakeWindowsAccountReader(*deep.NetApi);
    // This machine's shares, open files and sessions are those of its own Samba server.
    local.Shares = std::make_unique<TLocalSambaShares>(
        explorer::MakeWindowsShareReader(*deep.NetApi, nullptr));
  }
  // Devices that are not Windows but answer SNMP: their processes and installed software.
  std::unique_ptr<os::IProcessReader> snmpProcesses;
  std::unique_ptr<os::ISoftwareReader> snmpSoftware;
  if (deep.SnmpTransport) {
    snmpProcesses = explorer::MakeSnmpProcessReader(*deep.SnmpTransport);
    snmpSoftware = explorer::MakeSnmpSoftwareReader(*deep.SnmpTransport);
  }

  auto backends = std::make_unique<TExplorerBackends>();
  const std::vector<std::string> names = LocalHostNames();
  using namespace explorer;
  backends->Shares =
      std::make_unique<TShareRouter>(std::move(local.Shares), std::move(remote.Shares), names);
  backends->Services = std::make_unique<TServiceRouter>(std::move(local.Services),
                                                        std::move(remote.Services), names);
  backends->Processes = std::make_unique<TProcessRouter>(
      std::move(local.Processes), std::move(remote.Processes), std::move(snmpProcesses), names);
  backends->Software = std::make_unique<TSoftwareRouter>(
      std::move(local.Software), std::move(remote.Software), std::move(snmpSoftware), names);
  backends->TerminalSessions = std::make_unique<TTerminalSessionRouter>(
      std::move(local.TerminalSessions), std::move(remote.TerminalSessions), names);
  backends->Accounts = std::make_unique<TAccountRouter>(std::move(local.Accounts),
                                                        std::move(remote.Accounts), names);
  backends->EventLogs = std::make_unique<TEventLogRouter>(std::move(local.EventLogs),
                                                          std::move(remote.EventLogs), names);
  // A remote machine's journal is distilled from its event logs and accounts, through the
  // routers above (they outlive it: the journal router is destroyed first).
  remote.Journal = MakeMachineJournal(*backends->EventLogs, *backends->Accounts);
  backends->Journal =
      std::make_unique<TJournalRouter>(std::move(local.Journal), std::move(remote.Journal), names);
  backends->Counters =
      std::make_unique<TPerfRouter>(std::move(local.Counters), std::move(remote.Counters), names);
  backends->Actions =
      std::make_unique<TActionsRouter>(std::move(local.Actions), std::move(remote.Actions), names);
  backends->Tcp = MakeTcpConnector(); // SYN sweeps where a raw socket can be had
  backends->Broadcast = MakeBroadcastSender();
  return backends;
}

} // namespace ostrel::platform::linux_os
