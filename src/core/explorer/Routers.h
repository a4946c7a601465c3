#pragma once

#include "core/explorer/HostRouter.h"
#include "core/os/AccountReader.h"
#include "core/os/EventLogReader.h"
#include "core/os/MachineJournalReader.h"
#include "core/os/PerfCounters.h"
#include "core/os/RemoteActions.h"
#include "core/os/ShareReader.h"
#include "core/os/SystemReaders.h"

#include <atomic>

namespace ostrel::explorer {

// The explorer's readers as one per interface: each sends this machine to its local part and
// other hosts to its remote part (THostRouter). A part that is missing answers
// kStatusNotSupported (the actions raise EOstrelError with that status's text). The routers are
// as thread-safe as their parts.

class TShareRouter final : public os::IShareReader, THostRouter<os::IShareReader> {
public:
  using THostRouter::THostRouter;
  std::uint32_t GetSharedResources(const std::string& host, os::TSharedResources& shares) override;
  std::uint32_t GetOpenFiles(const std::string& host, os::TOpenFiles& files) override;
  std::uint32_t GetSessions(const std::string& host, os::TSessions& sessions) override;
  std::uint32_t CloseFile(const std::string& host, std::uint32_t id) override;
};

class TServiceRouter final : public os::IServiceReader, THostRouter<os::IServiceReader> {
public:
  using THostRouter::THostRouter;
  std::uint32_t GetServices(const std::string& host, os::TServices& services) override;
  std::uint32_t ControlService(const std::string& host, const std::string& name,
                               os::TServiceControl control) override;
};

// Processes of a remote host come from its WMI reader; when that cannot reach the host (or
// there is none), from the SNMP reader instead, which many non-Windows hosts answer.
class TProcessRouter final : public os::IProcessReader, THostRouter<os::IProcessReader> {
public:
  TProcessRouter(std::unique_ptr<os::IProcessReader> local,
                 std::unique_ptr<os::IProcessReader> remote,
                 std::unique_ptr<os::IProcessReader> fallback, std::vector<std::string> localNames);
  std::uint32_t GetProcesses(const std::string& host, os::TProcList& processes) override;

private:
  std::unique_ptr<os::IProcessReader> FFallback;
};

// Software of a remote host, with the same fallback as TProcessRouter.
class TSoftwareRouter final : public os::ISoftwareReader, THostRouter<os::ISoftwareReader> {
public:
  TSoftwareRouter(std::unique_ptr<os::ISoftwareReader> local,
                  std::unique_ptr<os::ISoftwareReader> remote,
                  std::unique_ptr<os::ISoftwareReader> fallback,
                  std::vector<std::string> localNames);
  std::uint32_t GetSoftware(const std::string& host, os::TSoftware& software) override;

private:
  std::unique_ptr<os::ISoftwareReader> FFallback;
};

class TTerminalSessionRouter final : public os::ITerminalSessionReader,
                                     THostRouter<os::ITerminalSessionReader> {
public:
  using THostRouter::THostRouter;
  std::uint32_t GetTerminalSessions(const std::string& host,
                                    os::TTerminalSessions& sessions) override;
};

class TAccountRouter final : public os::IAccountReader, THostRouter<os::IAccountReader> {
public:
  using THostRouter::THostRouter;
  std::uint32_t GetUsers(const std::string& host, std::vector<os::TUserInfo>& users) override;
  std::uint32_t GetLocalGroups(const std::string& host,
                               std::vector<os::TGroupInfo>& groups) override;
  std::uint32_t GetGlobalGroups(const std::string& host,
                                std::vector<os::TGroupInfo>& groups) override;
  std::uint32_t GetUserLocalGroups(const std::string& host, const std::string& user,
                                   std::vector<std::string>& groups) override;
  std::uint32_t GetUserGlobalGroups(const std::string& host, const std::string& user,
                                    std::vector<std::string>& groups) override;
  std::uint32_t GetLocalGroupUsers(const std::string& host, const std::string& group,
                                   std::vector<std::string>& members) override;
  std::uint32_t GetGlobalGroupUsers(const std::string& host, const std::string& group,
                                    std::vector<std::string>& members) override;
};

class TEventLogRouter final : public os::IEventLogReader, THostRouter<os::IEventLogReader> {
public:
  using THostRouter::THostRouter;
  std::uint32_t GetContainers(const std::string& host, os::TLogContainers& containers) override;
  std::uint32_t ReadLog(const std::string& host, const os::TLogQuery& query,
                        const os::TLogRecordSink& sink, const os::TCancelCounter* cancel) override;
};

class TJournalRouter final : public os::IMachineJournalReader,
                             THostRouter<os::IMachineJournalReader> {
public:
  using THostRouter::THostRouter;
  std::uint32_t ReadJournal(const std::string& host, const std::string& machine,
                            os::TEventRecords& records) override;
};

class TPerfRouter final : public os::IPerfCounters, THostRouter<os::IPerfCounters> {
public:
  using THostRouter::THostRouter;
  std::uint32_t EnumObjects(const std::string& host, os::TCounters& objects) override;
  std::uint32_t EnumObjectItems(const std::string& host, const std::string& object,
                                std::vector<std::string>& counters,
                                std::vector<std::string>& instances) override;
  std::uint32_t Sample(const std::string& host, const std::string& object,
                       const std::string& counter, const std::vector<std::string>& instances,
                       os::TCounterSample& sample) override;
  // The text of the part that answered last (local statuses are not Windows codes); the
  // Windows text when no part answered yet or the part was missing.
  [[nodiscard]] std::string ErrorText(std::uint32_t status) const override;

private:
  std::uint32_t Answered(os::IPerfCounters* part, std::uint32_t status);
  std::atomic<os::IPerfCounters*> FLastPart{nullptr};
};

class TActionsRouter final : public os::IRemoteActions, THostRouter<os::IRemoteActions> {
public:
  using THostRouter::THostRouter;
  std::uint32_t Execute(const std::string& host, const std::string& user,
                        const std::string& password, const std::string& commandLine) override;
  void Shutdown(const std::string& host, const std::string& user, const std::string& password,
                const os::TShutdownRequest& request) override;
};

} // namespace ostrel::explorer
