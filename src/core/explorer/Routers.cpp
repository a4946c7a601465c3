#include "core/explorer/Routers.h"

#include "core/Error.h"
#include "core/remote/SystemMessage.h"

namespace ostrel::explorer {

namespace {

// Calls the routed part, or empties the outputs and answers "not supported" without one.
template <typename TRoute, typename TCall, typename... TOutputs>
std::uint32_t Call(const TRoute& route, const TCall& call, TOutputs&... outputs) {
  if (route.Reader == nullptr) {
    (outputs.clear(), ...);
    return kStatusNotSupported;
  }
  return call(*route.Reader, route.Host);
}

template <typename TReader, typename TRoute, typename TCall, typename TOutput>
std::uint32_t CallWithFallback(const TRoute& route, bool local, TReader* fallback,
                               const TCall& call, TOutput& output) {
  const std::uint32_t status = Call(route, call, output);
  // This machine is always read by its own reader; a remote host that could not be reached
  // gets a second chance through the fallback.
  if (local || fallback == nullptr)
    return status;
  if (route.Reader != nullptr && !IsConnectionError(status))
    return status;
  const std::uint32_t second = call(*fallback, route.Host);
  if (second != 0 && route.Reader != nullptr) {
    // Both failed: the remote reader's status says more than the fallback's.
    output.clear();
    return status;
  }
  return second;
}

[[noreturn]] void NotSupported() {
  throw EOstrelError(remote::SystemMessageText(kStatusNotSupported));
}

} // namespace

// Shares

std::uint32_t TShareRouter::GetSharedResources(const std::string& host,
                                               os::TSharedResources& shares) {
  return Call(
      Route(host),
      [&](auto& reader, const auto& h) { return reader.GetSharedResources(h, shares); }, shares);
}

std::uint32_t TShareRouter::GetOpenFiles(const std::string& host, os::TOpenFiles& files) {
  return Call(
      Route(host), [&](auto& reader, const auto& h) { return reader.GetOpenFiles(h, files); },
      files);
}

std::uint32_t TShareRouter::GetSessions(const std::string& host, os::TSessions& sessions) {
  return Call(
      Route(host), [&](auto& reader, const auto& h) { return reader.GetSessions(h, sessions); },
      sessions);
}

std::uint32_t TShareRouter::CloseFile(const std::string& host, std::uint32_t id) {
  return Call(Route(host), [&](auto& reader, const auto& h) { return reader.CloseFile(h, id); });
}

// Services

std::uint32_t TServiceRouter::GetServices(const std::string& host, os::TServices& services) {
  return Call(
      Route(host), [&](auto& reader, const auto& h) { return reader.GetServices(h, services); },
      services);
}

std::uint32_t TServiceRouter::ControlService(const std::string& host, const std::string& name,
                                             os::TServiceControl control) {
  return Call(Route(host),
              [&](auto& reader, const auto& h) { return reader.ControlService(h, name, control); });
}

// Processes and software

TProcessRouter::TProcessRouter(std::unique_ptr<os::IProcessReader> local,
                               std::unique_ptr<os::IProcessReader> remote,
                               std::unique_ptr<os::IProcessReader> fallback,
                               std::vector<std::string> localNames)
    : THostRouter(std::move(local), std::move(remote), std::move(localNames)),
      FFallback(std::move(fallback)) {}

std::uint32_t TProcessRouter::GetProcesses(const std::string& host, os::TProcList& processes) {
  const auto route = Route(host);
  return CallWithFallback(
      route, route.Host.empty(), FFallback.get(),
      [&](auto& reader, const auto& h) { return reader.GetProcesses(h, processes); }, processes);
}

TSoftwareRouter::TSoftwareRouter(std::unique_ptr<os::ISoftwareReader> local,
                                 std::unique_ptr<os::ISoftwareReader> remote,
                                 std::unique_ptr<os::ISoftwareReader> fallback,
                                 std::vector<std::string> localNames)
    : THostRouter(std::move(local), std::move(remote), std::move(localNames)),
      FFallback(std::move(fallback)) {}

std::uint32_t TSoftwareRouter::GetSoftware(const std::string& host, os::TSoftware& software) {
  const auto route = Route(host);
  return CallWithFallback(
      route, route.Host.empty(), FFallback.get(),
      [&](auto& reader, const auto& h) { return reader.GetSoftware(h, software); }, software);
}

// Terminal sessions

std::uint32_t TTerminalSessionRouter::GetTerminalSessions(const std::string& host,
                                                          os::TTerminalSessions& sessions) {
  return Call(
      Route(host),
      [&](auto& reader, const auto& h) { return reader.GetTerminalSessions(h, sessions); },
      sessions);
}

// Accounts

std::uint32_t TAccountRouter::GetUsers(const std::string& host, std::vector<os::TUserInfo>& users) {
  return Call(
      Route(host), [&](auto& reader, const auto& h) { return reader.GetUsers(h, users); }, users);
}

std::uint32_t TAccountRouter::GetLocalGroups(const std::string& host,
                                             std::vector<os::TGroupInfo>& groups) {
  return Call(
      Route(host), [&](auto& reader, const auto& h) { return reader.GetLocalGroups(h, groups); },
      groups);
}

std::uint32_t TAccountRouter::GetGlobalGroups(const std::string& host,
                                              std::vector<os::TGroupInfo>& groups) {
  return Call(
      Route(host), [&](auto& reader, const auto& h) { return reader.GetGlobalGroups(h, groups); },
      groups);
}

std::uint32_t TAccountRouter::GetUserLocalGroups(const std::string& host, const std::string& user,
                                                 std::vector<std::string>& groups) {
  return Call(
      Route(host),
      [&](auto& reader, const auto& h) { return reader.GetUserLocalGroups(h, user, groups); },
      groups);
}

std::uint32_t TAccountRouter::GetUserGlobalGroups(const std::string& host, const std::string& user,
                                                  std::vector<std::string>& groups) {
  return Call(
      Route(host),
      [&](auto& reader, const auto& h) { return reader.GetUserGlobalGroups(h, user, groups); },
      groups);
}

std::uint32_t TAccountRouter::GetLocalGroupUsers(const std::string& host, const std::string& group,
                                                 std::vector<std::string>& members) {
  return Call(
      Route(host),
      [&](auto& reader, const auto& h) { return reader.GetLocalGroupUsers(h, group, members); },
      members);
}

std::uint32_t TAccountRouter::GetGlobalGroupUsers(const std::string& host, const std::string& group,
                                                  std::vector<std::string>& members) {
  return Call(
      Route(host),
      [&](auto& reader, const auto& h) { return reader.GetGlobalGroupUsers(h, group, members); },
      members);
}

// Event logs and the machine journal

std::uint32_t TEventLogRouter::GetContainers(const std::string& host,
                                             os::TLogContainers& containers) {
  return Call(
      Route(host), [&](auto& reader, const auto& h) { return reader.GetContainers(h, containers); },
      containers);
}

std::uint32_t TEventLogRouter::ReadLog(const std::string& host, const os::TLogQuery& query,
                                       const os::TLogRecordSink& sink,
                                       const os::TCancelCounter* cancel) {
  return Call(Route(host),
              [&](auto& reader, const auto& h) { return reader.ReadLog(h, query, sink, cancel); });
}

std::uint32_t TJournalRouter::ReadJournal(const std::string& host, const std::string& machine,
                                          os::TEventRecords& records) {
  return Call(
      Route(host),
      [&](auto& reader, const auto& h) { return reader.ReadJournal(h, machine, records); },
      records);
}

// Performance counters

std::uint32_t TPerfRouter::Answered(os::IPerfCounters* part, std::uint32_t status) {
  FLastPart.store(part);
  return status;
}

std::uint32_t TPerfRouter::EnumObjects(const std::string& host, os::TCounters& objects) {
  const auto route = Route(host);
  return Answered(route.Reader,
                  Call(
                      route,
                      [&](auto& reader, const auto& h) { return reader.EnumObjects(h, objects); },
                      objects));
}

std::uint32_t TPerfRouter::EnumObjectItems(const std::string& host, const std::string& object,
                                           std::vector<std::string>& counters,
                                           std::vector<std::string>& instances) {
  const auto route = Route(host);
  return Answered(route.Reader, Call(
                                    route,
                                    [&](auto& reader, const auto& h) {
                                      return reader.EnumObjectItems(h, object, counters, instances);
                                    },
                                    counters, instances));
}

std::uint32_t TPerfRouter::Sample(const std::string& host, const std::string& object,
                                  const std::string& counter,
                                  const std::vector<std::string>& instances,
                                  os::TCounterSample& sample) {
  const auto route = Route(host);
  if (route.Reader == nullptr) {
    sample = {};
    return Answered(nullptr, kStatusNotSupported);
  }
  return Answered(route.Reader,
                  route.Reader->Sample(route.Host, object, counter, instances, sample));
}

std::string TPerfRouter::ErrorText(std::uint32_t status) const {
  const os::IPerfCounters* part = FLastPart.load();
  return part != nullptr ? part->ErrorText(status) : remote::SystemMessageText(status);
}

// Actions

std::uint32_t TActionsRouter::Execute(const std::string& host, const std::string& user,
                                      const std::string& password, const std::string& commandLine) {
  const auto route = Route(host);
  if (route.Reader == nullptr)
    NotSupported();
  return route.Reader->Execute(route.Host, user, password, commandLine);
}

void TActionsRouter::Shutdown(const std::string& host, const std::string& user,
                              const std::string& password, const os::TShutdownRequest& request) {
  const auto route = Route(host);
  if (route.Reader == nullptr)
    NotSupported();
  route.Reader->Shutdown(route.Host, user, password, request);
}

} // namespace ostrel::explorer
