#pragma once

#include "core/explorer/PageTables.h"
#include "core/inventory/InventoryStore.h"

#include <iosfwd>
#include <vector>

namespace ostrel::cli {

// What a scan or a comparison found, one row per device that is new, changed or gone (every
// device with `all`): state, address, name, MAC and the changes ("OS: "a" -> "b"").
[[nodiscard]] explorer::TPageTable
OutcomeTable(const std::vector<inventory::TDeviceOutcome>& outcomes, bool all = false);

// The same as a JSON array of objects, each change an object of Field, Old and New.
void PrintOutcomeJson(std::ostream& out, const std::vector<inventory::TDeviceOutcome>& outcomes,
                      bool all = false);

// The devices of an inventory: state, address, name, MAC, vendor, OS, first and last seen, the
// scans that saw it, known, owner and note.
[[nodiscard]] explorer::TPageTable
InventoryTable(const std::vector<inventory::TInventoryDevice>& devices);

// One line on stderr after a scan was stored: "Inventory: 2 new, 1 changed, 1 gone, 40 unchanged
// (scan 12 in FILE)".
[[nodiscard]] std::string OutcomeSummary(const std::vector<inventory::TDeviceOutcome>& outcomes);

} // namespace ostrel::cli
