#include "cli/InventoryCommand.h"

#include "cli/ExploreTable.h"
#include "cli/InventoryTables.h"
#include "cli/PlainText.h"
#include "core/inventory/InventoryTime.h"
#include "platform/linux/inventory/InventoryStores.h"

#include <fmt/format.h>

#include <cstdlib>
#include <ostream>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace ostrel::cli {
namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

std::string MachineName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0)
    return {};
  return name;
}

std::string UserName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr)
    return entry->pw_name;
  return Environment("USER").value_or("");
}

std::string ShownLocation(const inventory::TInventoryLocation& location) {
  return location.Kind == inventory::TInventoryLocation::TKind::SQLite
             ? location.File.string()
             : inventory::RedactedUrl(location.Url);
}

} // namespace

inventory::TInventoryLocation InventoryLocationOf(const std::string& text) {
  if (text.empty())
    return {inventory::TInventoryLocation::TKind::SQLite,
            inventory::DefaultInventoryFile(Environment),
            {}};
  return inventory::ParseInventoryLocation(text);
}

std::optional<std::string> ReadInventoryOption(const TArgs& args, std::size_t& index) {
  const std::string& arg = args[index];
  if (arg.starts_with("--inventory="))
    return arg.substr(12);
  if (arg != "--inventory")
    return std::nullopt;
  if (index + 1 < args.size()) {
    const std::string& next = args[index + 1];
    if (next.starts_with("postgresql://") || next.starts_with("postgres://") ||
        next.starts_with("sqlite:")) {
      ++index;
      return next;
    }
  }
  return std::string();
}

bool StoreInInventory(const std::string& locationText, const TInventoryScan& scan,
                      TCliContext& context) {
  std::string shown = locationText;
  try {
    const auto location = InventoryLocationOf(locationText);
    shown = ShownLocation(location);
    auto store =
        platform::linux_os::OpenInventoryStore(location, inventory::TInventoryAccess::Write);
    inventory::TScanRecord record;
    record.Targets = scan.Targets;
    record.Source = "range";
    record.Machine = MachineName();
    record.User = UserName();
    record.Started = scan.Started;
    record.Ended = scan.Ended;
    const model::TPrefs& prefs = scan.Prefs;
    record.Settings.Ports = prefs.PortScan && !prefs.Port.empty();
    record.Settings.PortList = record.Settings.Ports ? prefs.Port : std::string();
    record.Settings.ARP = prefs.ARP;
    record.Settings.NetBIOS = prefs.NetBIOS;
    record.Settings.Deep = prefs.Extra;
    record.Settings.IPv6 = prefs.IPv6;
    const auto outcomes = store->StoreScan(record, scan.Found, scan.Scanned);
    context.Err << "Inventory: " << OutcomeSummary(outcomes) << " (scan " << record.Id << " in "
                << PrintableText(shown) << ")\n";
    return true;
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli scan: the scan was not stored in the inventory "
                << PrintableText(shown) << ": " << PrintableText(error.what()) << "\n";
    return false;
  }
}

int RunInventoryCommand(const TArgs& args, TCliContext& context) {
  std::set<inventory::TDeviceState> states;
  bool unknownOnly = false;
  std::optional<std::int64_t> since;
  std::optional<TPageFormat> format;
  std::string locationText;
  std::optional<std::string> markKey;
  bool mark = true;
  std::optional<std::string> owner;
  std::optional<std::string> note;
  auto fail = [&](const std::string& message) {
    context.Err << "ostrel-cli inventory: " << PrintableText(message) << "\n";
    return kExitBadInput;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--new")
      states.insert(inventory::TDeviceState::New);
    else if (arg == "--gone")
      states.insert(inventory::TDeviceState::Gone);
    else if (arg == "--changed")
      states.insert(inventory::TDeviceState::Changed);
    else if (arg == "--unknown")
      unknownOnly = true;
    else if (arg == "--since") {
      if (i + 1 >= args.size())
        return fail("--since needs a value, such as 2h, 7d or 2026-12-01");
      since = inventory::ParseSince(args[++i], inventory::InventoryTimeNow());
      if (!since)
        return fail(fmt::format("--since takes a span such as 30m, 12h, 7d or 2w, or a date "
                                "such as 2026-12-01 or 2026-12-01 08:30, not '{}'",
                                args[i]));
    } else if (arg == "--json" || arg == "--csv") {
      const auto wanted = arg == "--json" ? TPageFormat::Json : TPageFormat::Csv;
      if (format && *format != wanted)
        return fail("give --json or --csv, not both");
      format = wanted;
    } else if (arg == "--inventory") {
      if (i + 1 >= args.size())
        return fail("--inventory needs a file or a postgresql:// URL");
      locationText = args[++i];
    } else if (arg.starts_with("--inventory="))
      locationText = arg.substr(12);
    else if (arg == "--mark" || arg == "--unmark" || arg == "--owner" || arg == "--note") {
      if (i + 1 >= args.size())
        return fail(fmt::format("{} needs a value", arg));
      const std::string& value = args[++i];
      if (arg == "--owner")
        owner = value;
      else if (arg == "--note")
        note = value;
      else {
        if (markKey)
          return fail("give one --mark or --unmark");
        markKey = value;
        mark = arg == "--mark";
      }
    } else
      return fail(fmt::format("unknown argument '{}'", arg));
  }

  const auto location = InventoryLocationOf(locationText);
  if ((owner || note) && !(markKey && mark))
    return fail("--owner and --note go with --mark KEY");
  if (markKey) {
    auto store =
        platform::linux_os::OpenInventoryStore(location, inventory::TInventoryAccess::Write);
    if (!store->SetKnown(*markKey, mark, owner.value_or(""), note.value_or("")))
      return fail(fmt::format("no device of the inventory has the key '{}' (the Key column of "
                              "ostrel-cli inventory --csv)",
                              *markKey));
    context.Out << (mark ? "Marked as known: " : "Marked as unknown: ") << PrintableText(*markKey)
                << "\n";
    return kExitOk;
  }
  auto store = platform::linux_os::OpenInventoryStore(location, inventory::TInventoryAccess::Read);
  std::vector<inventory::TInventoryDevice> shown;
  for (auto& device : store->Devices()) {
    if (!states.empty() && !states.contains(device.State))
      continue;
    if (unknownOnly && device.Known)
      continue;
    // A state is as recent as the scan that found it; a device without a state filter as its
    // last sighting.
    if (since && (states.empty() ? device.LastSeen : device.StateTime) < *since)
      continue;
    shown.push_back(std::move(device));
  }
  PrintPageTable(context.Out, InventoryTable(shown), format.value_or(TPageFormat::Table));
  return shown.empty() ? kExitNothingFound : kExitOk;
}

} // namespace ostrel::cli
