#include "cli/ExploreCommand.h"

#include "cli/ExploreTable.h"
#include "cli/PlainText.h"
#include "core/Error.h"
#include "core/explorer/HostRouter.h"
#include "core/explorer/PageReads.h"
#include "core/explorer/PortScan.h"
#include "core/model/TextHelpers.h"
#include "core/net/IPv4.h"
#include "core/probes/PortList.h"
#include "core/refdata/ReferenceTables.h"
#include "core/remote/SystemMessage.h"
#include "core/remote/Wmi.h"
#include "platform/linux/ExplorerBackends.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <ostream>
#include <set>

namespace ostrel::cli {

namespace {

// A page that could not be read; what() is the reason users see.
class EPageError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

struct TRequest {
  std::string Host;
  std::string Page;
  TPageFormat Format = TPageFormat::Table;
  std::string User;
  std::string Domain;
  std::string Password;
  std::string Log;
  std::string Source;
  std::int64_t Limit = 100;
  std::string Object;
  std::string Counter;
  std::vector<std::uint16_t> Ports = probes::PortsOf(probes::ParsePortList("1-1024"));
  std::int64_t TimeoutSeconds = 5;
  std::int64_t Threads = 50;
  std::string Query;
  std::string Machine;
};

using TPageReader = explorer::TPageTable (*)(const TRequest&, const TExploreServices&, TCliContext&,
                                             const model::TFormatSettings&);

std::string StatusText(std::uint32_t status) {
  return fmt::format("{} (error {})", remote::SystemMessageText(status), status);
}

void Check(std::uint32_t status) {
  if (status != 0)
    throw EPageError(StatusText(status));
}

template <typename TReader> TReader& Need(TReader* reader) {
  if (reader == nullptr)
    throw EPageError(StatusText(explorer::kStatusNotSupported));
  return *reader;
}

// The table of a page read, or the reader's failure as an error.
explorer::TPageTable Checked(explorer::TPageRead read) {
  Check(read.Status);
  return std::move(read.Table);
}

explorer::TPageTable SharesPage(const TRequest& request, const TExploreServices& services,
                                TCliContext&, const model::TFormatSettings&) {
  return Checked(explorer::ReadSharesPage(services.Shares, request.Host));
}

explorer::TPageTable SessionsPage(const TRequest& request, const TExploreServices& services,
                                  TCliContext&, const model::TFormatSettings&) {
  return Checked(explorer::ReadSessionsPage(services.Shares, request.Host));
}

explorer::TPageTable FilesPage(const TRequest& request, const TExploreServices& services,
                               TCliContext&, const model::TFormatSettings&) {
  return Checked(explorer::ReadOpenFilesPage(services.Shares, request.Host));
}

explorer::TPageTable ServicesPage(const TRequest& request, const TExploreServices& services,
                                  TCliContext&, const model::TFormatSettings&) {
  return Checked(explorer::ReadServicesPage(services.Services, request.Host));
}

explorer::TPageTable ProcessesPage(const TRequest& request, const TExploreServices& services,
                                   TCliContext&, const model::TFormatSettings& settings) {
  return Checked(explorer::ReadProcessesPage(services.Processes, request.Host, settings));
}

explorer::TPageTable SoftwarePage(const TRequest& request, const TExploreServices& services,
                                  TCliContext&, const model::TFormatSettings& settings) {
  return Checked(explorer::ReadSoftwarePage(services.Software, request.Host, settings));
}

explorer::TPageTable TerminalSessionsPage(const TRequest& request, const TExploreServices& services,
                                          TCliContext&, const model::TFormatSettings&) {
  return Checked(explorer::ReadTerminalSessionsPage(services.TerminalSessions, request.Host));
}

explorer::TPageTable AccountsPage(const TRequest& request, const TExploreServices& services,
                                  TCliContext&, const model::TFormatSettings& settings) {
  return Checked(explorer::ReadAccountsPage(services.Accounts, request.Host, settings));
}

std::string EventTypeText(os::TEventType type) {
  switch (type) {
  case os::TEventType::etError:
    return "Error";
  case os::TEventType::etWarning:
    return "Warning";
  case os::TEventType::etInformation:
    return "Information";
  case os::TEventType::etAuditSuccess:
    return "Audit Success";
  case os::TEventType::etAuditFailure:
    return "Audit Failure";
  }
  return {};
}

explorer::TPageTable EventLogPage(const TRequest& request, const TExploreServices& services,
                                  TCliContext&, const model::TFormatSettings& settings) {
  os::IEventLogReader& reader = Need(services.EventLogs);
  explorer::TPageTable table;
  if (request.Log.empty()) {
    os::TLogContainers containers;
    Check(reader.GetContainers(request.Host, containers));
    table.Columns = {{"Name", 150, false}, {"File", 300, false}};
    for (const auto& container : containers)
      table.Rows.push_back({container.Name, container.Filename});
    return table;
  }
  // The list's columns; the window shows the type as an icon and the description below the
  // list, the command line writes both out.
  table.Columns = explorer::EventLogColumns();
  table.Columns.push_back({"Description", 300, false});
  os::TLogQuery query;
  query.SourceName = request.Log;
  query.SourceFilter = request.Source;
  const auto limit = static_cast<std::size_t>(request.Limit);
  const auto sink = [&](os::TLogRecords&& batch) {
    for (const auto& record : batch) {
      if (table.Rows.size() >= limit)
        break;
      auto row = explorer::EventLogRow(record, settings);
      row.at(0) = EventTypeText(record.EventType);
      row.push_back(record.Description);
      table.Rows.push_back(std::move(row));
    }
    return table.Rows.size() < limit;
  };
  Check(reader.ReadLog(request.Host, query, sink, services.Cancel));
  return table;
}

explorer::TPageTable JournalPage(const TRequest& request, const TExploreServices& services,
                                 TCliContext&, const model::TFormatSettings& settings) {
  std::string machine = request.Machine;
  if (machine.empty())
    machine = explorer::IsLocalHost(request.Host, {}) ? services.LocalMachineName : request.Host;
  os::TEventRecords records;
  Check(Need(services.Journal).ReadJournal(request.Host, machine, records));
  explorer::TPageTable table;
  table.Columns = {{"Timestamp", 130, false},
                   {"Source", 150, false},
                   {"Event", 300, false},
                   {"Details", 300, false}};
  for (const auto& record : records)
    table.Rows.push_back({model::DateTimeToStr(record.Timestamp, settings), record.Source,
                          record.Description, record.Details});
  return table;
}

explorer::TPageTable CountersPage(const TRequest& request, const TExploreServices& services,
                                  TCliContext&, const model::TFormatSettings& settings) {
  os::IPerfCounters& counters = Need(services.Counters);
  const auto check = [&counters](std::uint32_t status) {
    if (status != 0)
      throw EPageError(fmt::format("{} (error {})", counters.ErrorText(status), status));
  };
  explorer::TPageTable table;
  if (request.Object.empty()) {
    os::TCounters objects;
    check(counters.EnumObjects(request.Host, objects));
    table.Columns = {{"Object", 200, false}, {"Instances", 75, true}, {"Counters", 75, true}};
    for (const auto& object : objects)
      table.Rows.push_back(
          {object.Name, std::to_string(object.InstanceCount), std::to_string(object.Items.size())});
    return table;
  }
  std::vector<std::string> names;
  std::vector<std::string> instances;
  check(counters.EnumObjectItems(request.Host, request.Object, names, instances));
  if (request.Counter.empty()) {
    table.Columns = {{"Kind", 75, false}, {"Name", 200, false}};
    for (const auto& name : names)
      table.Rows.push_back({"Counter", name});
    for (const auto& instance : instances)
      table.Rows.push_back({"Instance", instance});
    return table;
  }
  os::TCounterSample sample;
  check(counters.Sample(request.Host, request.Object, request.Counter, instances, sample));
  table.Columns = {{"Instance", 200, false}, {"Value", 150, true}};
  const std::vector<std::string> captions =
      instances.empty() ? std::vector<std::string>{"(none)"} : instances;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    std::string value;
    if (i < sample.Values.size() && sample.Values[i].has_value())
      value = model::FormatFixed(*sample.Values[i], 6, settings);
    table.Rows.push_back({captions[i], std::move(value)});
  }
  return table;
}

net::TIPv4 AddressOf(const std::string& host, os::IResolver* resolver) {
  // Only a plain dotted address is taken as one; anything else is a name for the resolver.
  if (in_addr parsed{}; ::inet_pton(AF_INET, host.c_str(), &parsed) == 1)
    return net::TIPv4{ntohl(parsed.s_addr)};
  if (resolver != nullptr)
    for (const auto& address : resolver->ResolveName(host, os::TAddressFamily::IPv4))
      if (address.Family == os::TAddressFamily::IPv4)
        return address.IPv4;
  throw EPageError("no IPv4 address is known for " + PrintableText(host));
}

explorer::TPageTable PortsPage(const TRequest& request, const TExploreServices& services,
                               TCliContext& context, const model::TFormatSettings&) {
  os::ITcpConnector& connector = Need(services.Tcp);
  const net::TIPv4 address = AddressOf(request.Host, services.Resolver);
  explorer::TPortScanOptions options;
  options.TimeoutSeconds = static_cast<int>(request.TimeoutSeconds);
  options.InFlight = static_cast<int>(request.Threads);
  if (context.Tables != nullptr)
    options.PortName = [tables = context.Tables](std::uint16_t port) {
      return tables->PortName(port);
    };
  explorer::TPortScanProgress progress;
  if (services.ShowProgress)
    progress = [&context](std::int64_t done, std::int64_t total, const auto&) {
      context.Err << "\r" << done << " of " << total << " ports" << std::flush;
    };
  const auto result =
      explorer::PortScan(connector, address, request.Ports, options, progress, services.Cancel);
  if (services.ShowProgress)
    context.Err << "\r\033[K" << std::flush;
  if (result.Cancelled)
    context.Err << "cancelled after " << result.Done << " of " << request.Ports.size()
                << " ports\n";
  return explorer::PortTable(result.Open);
}

explorer::TPageTable WmiPage(const TRequest& request, const TExploreServices& services,
                             TCliContext&, const model::TFormatSettings&) {
  os::IWmiLocator& locator = Need(services.Wmi);
  const std::string machine = explorer::IsLocalHost(request.Host, {}) ? "" : request.Host;
  const std::string account = request.Domain.empty() || request.User.empty()
                                  ? request.User
                                  : request.Domain + "\\" + request.User;
  try {
    auto connection = locator.ConnectServer(machine, account, request.Password,
                                            std::string(remote::kWmiDefaultNamespace));
    os::TInstances instances;
    static_cast<void>(remote::WMIQuery(connection.get(), request.Query, instances));
    return explorer::WmiTable(instances);
  } catch (const os::EWmiError& error) {
    throw EPageError(error.what());
  }
}

struct TPage {
  std::string_view Name;
  TPageReader Read;
  std::set<std::string_view> Options; // the options only this page takes
};

const std::vector<TPage>& Pages() {
  static const std::vector<TPage> kPages = {
      {"shares", SharesPage, {}},
      {"sessions", SessionsPage, {}},
      {"files", FilesPage, {}},
      {"services", ServicesPage, {}},
      {"processes", ProcessesPage, {}},
      {"software", SoftwarePage, {}},
      {"terminal-sessions", TerminalSessionsPage, {}},
      {"accounts", AccountsPage, {}},
      {"event-log", EventLogPage, {"--log", "--source", "--limit"}},
      {"journal", JournalPage, {"--machine"}},
      {"counters", CountersPage, {"--object", "--counter"}},
      {"ports", PortsPage, {"--ports", "--timeout", "--threads"}},
      {"wmi", WmiPage, {"--query"}},
  };
  return kPages;
}

bool ParseNumber(const std::string& text, std::int64_t low, std::int64_t high,
                 std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// Reads the arguments into request; a message on context.Err and false for bad input.
bool ParseArgs(const TArgs& args, TCliContext& context, TRequest& request, const TPage*& page) {
  const auto fail = [&context](const std::string& message) {
    context.Err << "ostrel-cli explore: " << message << "\n";
    return false;
  };
  static const std::set<std::string_view> kValueOptions = {
      "--format",  "--user",  "--domain",  "--log",     "--source", "--limit",  "--object",
      "--counter", "--ports", "--timeout", "--threads", "--query",  "--machine"};
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      values["--format"] = "json";
    } else if (arg == "--password") {
      return fail("a password is never taken on the command line; set OSTREL_PASSWORD or type "
                  "it when asked");
    } else if (kValueOptions.contains(arg)) {
      if (i + 1 >= args.size())
        return fail(arg + " needs a value");
      values[arg] = args[++i];
    } else if (arg.starts_with("-")) {
      return fail("unknown option '" + PrintableText(arg) + "'");
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2)
    return fail("expected a host and a page: explore HOST PAGE [OPTIONS]");
  request.Host = positional[0];
  request.Host.erase(0, std::min(request.Host.find_first_not_of('\\'), request.Host.size()));
  if (request.Host.find_first_of(" \t\r\n/\\") != std::string::npos)
    return fail("expected one host name or IPv4 address, not '" + PrintableText(positional[0]) +
                "'");
  const auto found = std::ranges::find(Pages(), positional[1], &TPage::Name);
  if (found == Pages().end()) {
    std::string names;
    for (const auto& known : Pages())
      names += (names.empty() ? "" : ", ") + std::string(known.Name);
    return fail("unknown page '" + PrintableText(positional[1]) + "'; the pages are " + names);
  }
  page = &*found;
  request.Page = positional[1];

  for (const auto& [option, value] : values) {
    static const std::set<std::string_view> kCommon = {"--format", "--user", "--domain"};
    if (!kCommon.contains(option) && !page->Options.contains(option))
      return fail(option + " does not apply to the " + request.Page + " page");
  }
  const auto value = [&values](const char* option) {
    const auto it = values.find(option);
    return it == values.end() ? std::optional<std::string>() : it->second;
  };
  if (const auto format = value("--format")) {
    const auto parsed = PageFormatFromText(*format);
    if (!parsed)
      return fail("--format takes table, csv or json");
    request.Format = *parsed;
  }
  request.User = value("--user").value_or("");
  request.Domain = value("--domain").value_or("");
  if (!request.Domain.empty() && request.User.empty())
    return fail("--domain needs --user");
  request.Log = value("--log").value_or("");
  request.Source = value("--source").value_or("");
  if (const auto limit = value("--limit"); limit && !ParseNumber(*limit, 1, 1000000, request.Limit))
    return fail("--limit takes a number from 1 to 1000000");
  if ((values.contains("--source") || values.contains("--limit")) && request.Log.empty())
    return fail("--source and --limit need --log");
  request.Object = value("--object").value_or("");
  request.Counter = value("--counter").value_or("");
  if (!request.Counter.empty() && request.Object.empty())
    return fail("--counter needs --object");
  if (const auto ports = value("--ports")) {
    try {
      request.Ports = probes::PortsOf(probes::ParsePortList(*ports));
    } catch (const probes::EPortListError& error) {
      return fail(std::string("--ports: ") + error.what());
    }
  }
  if (const auto timeout = value("--timeout");
      timeout && !ParseNumber(*timeout, 0, 60, request.TimeoutSeconds))
    return fail("--timeout takes seconds from 0 to 60");
  if (const auto threads = value("--threads");
      threads && !ParseNumber(*threads, 1, 255, request.Threads))
    return fail("--threads takes a number from 1 to 255");
  request.Query = value("--query").value_or("");
  if (request.Page == "wmi" && request.Query.empty())
    return fail("the wmi page needs --query, a WQL statement or a class name");
  request.Machine = value("--machine").value_or("");
  return true;
}

} // namespace

int RunExploreWith(const TArgs& args, TCliContext& context, const TExploreServices& services,
                   const TPasswordSource& password) {
  TRequest request;
  const TPage* page = nullptr;
  if (!ParseArgs(args, context, request, page))
    return kExitBadInput;
  const std::string host = PrintableText(request.Host.empty() ? "." : request.Host);
  const std::string account =
      request.Domain.empty() ? request.User : request.Domain + "\\" + request.User;
  if (!request.User.empty()) {
    const auto secret = password(account);
    if (!secret) {
      context.Err << "ostrel-cli explore: no password for " << PrintableText(account)
                  << ": set OSTREL_PASSWORD or run on a terminal\n";
      return kExitBadInput;
    }
    request.Password = *secret;
  }
  // The login: a connection to the host's IPC share with the account, which the network-
  // management readers then use; released when the page is read.
  const bool login = !request.User.empty() && !explorer::IsLocalHost(request.Host, {});
  if (login) {
    const std::uint32_t status =
        services.NetApi == nullptr
            ? explorer::kStatusNotSupported
            : services.NetApi->UseAdd(request.Host, request.Domain, request.User, request.Password);
    if (status != 0) {
      context.Err << "ostrel-cli explore: " << host << " refused " << PrintableText(account) << ": "
                  << StatusText(status) << "\n";
      return kExitNothingFound;
    }
  }
  const model::TFormatSettings settings = request.Format == TPageFormat::Json
                                              ? model::FixedFormatSettings()
                                              : model::UserFormatSettings();
  int code = kExitOk;
  try {
    const explorer::TPageTable table = page->Read(request, services, context, settings);
    PrintPageTable(context.Out, table, request.Format);
    context.Err << table.Rows.size() << " item(s)\n";
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli explore: " << host << ": " << request.Page << ": "
                << PrintableText(error.what()) << "\n";
    code = kExitNothingFound;
  }
  if (login)
    static_cast<void>(services.NetApi->UseDel(request.Host));
  return code;
}

namespace {

// Ctrl+C cancels a port scan or an event-log read, whose results so far are still printed; a
// second press ends the program as usual. The handler may run on any thread, hence a global
// lock-free counter.
os::TCancelCounter gExploreCancel{0}; // NOLINT: a signal handler's counter must be global
static_assert(os::TCancelCounter::is_always_lock_free);

extern "C" void CancelExplore(int) {
  gExploreCancel = 1;
  std::signal(SIGINT, SIG_DFL);
}

} // namespace

int RunExploreCommand(const TArgs& args, TCliContext& context) {
  const auto deep = platform::linux_os::MakeDeepBackends();
  const auto backends = platform::linux_os::MakeExplorerBackends(*deep);
  TExploreServices services{backends->Shares.get(),
                            backends->Services.get(),
                            backends->Processes.get(),
                            backends->Software.get(),
                            backends->TerminalSessions.get(),
                            backends->Accounts.get(),
                            backends->EventLogs.get(),
                            backends->Journal.get(),
                            backends->Counters.get(),
                            backends->Tcp.get(),
                            deep->Wmi.get(),
                            deep->NetApi.get(),
                            deep->Resolver.get(),
                            {}};
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) == 0)
    services.LocalMachineName = name.data();
  services.Cancel = &gExploreCancel;
  services.ShowProgress = ::isatty(STDERR_FILENO) == 1;
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = CancelExplore;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &previous);
  const int code = RunExploreWith(args, context, services, StandardPasswordSource(context.Err));
  ::sigaction(SIGINT, &previous, nullptr);
  return code;
}

} // namespace ostrel::cli
