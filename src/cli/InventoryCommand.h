#pragma once

#include "cli/Cli.h"
#include "core/inventory/InventoryLocation.h"
#include "core/model/NetObject.h"
#include "core/model/Prefs.h"
#include "core/net/IPv4.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::cli {

// ostrel-cli inventory [--new|--gone|--changed|--unknown] [--since WHEN] [--json|--csv]
// [--inventory URL]: the devices of the inventory.
int RunInventoryCommand(const TArgs& args, TCliContext& context);

// The inventory a command names: the text of --inventory (a file, sqlite:FILE or a postgresql://
// URL), or the default file when it is empty.
[[nodiscard]] inventory::TInventoryLocation InventoryLocationOf(const std::string& text);

// "--inventory", "--inventory=URL", or "--inventory URL" when the next argument starts with
// "postgresql://", "postgres://" or "sqlite:": the location text ("" for the default), and
// advances `index` past a separate value. None for any other argument.
[[nodiscard]] std::optional<std::string> ReadInventoryOption(const TArgs& args, std::size_t& index);

// What a finished scan hands to the inventory.
struct TInventoryScan {
  std::string Targets;                  // as given on the command line
  std::vector<net::TIPv4> Scanned;      // every address the scan covered
  model::TPrefs Prefs;                  // the settings it ran with
  std::vector<model::TNetObject> Found; // the live devices
  std::int64_t Started = 0;             // seconds UTC
  std::int64_t Ended = 0;
};

// Stores the scan in the inventory at `location` and writes one line of what it found to
// stderr. False, after a message on stderr, when the inventory cannot be opened or written; the
// inventory is then left as it was.
bool StoreInInventory(const std::string& location, const TInventoryScan& scan,
                      TCliContext& context);

} // namespace ostrel::cli
