#include "cli/InventoryTables.h"

#include "core/inventory/InventoryTime.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <ostream>

namespace ostrel::cli {
namespace {

using inventory::TDeviceOutcome;
using inventory::TDeviceState;

std::string ChangesText(const std::vector<inventory::TFieldChange>& changes) {
  std::string text;
  for (const auto& change : changes) {
    if (!text.empty())
      text += "; ";
    text += fmt::format("{}: \"{}\" -> \"{}\"", change.Field, change.Old, change.New);
  }
  return text;
}

bool Shown(const TDeviceOutcome& outcome, bool all) {
  return all || outcome.State != TDeviceState::Unchanged;
}

} // namespace

explorer::TPageTable OutcomeTable(const std::vector<TDeviceOutcome>& outcomes, bool all) {
  explorer::TPageTable table;
  table.Columns = {{"State"}, {"IPv4 Address"}, {"Name"}, {"MAC Address"}, {"Changes"}};
  for (const auto& outcome : outcomes) {
    if (!Shown(outcome, all))
      continue;
    const auto& device = outcome.Device;
    table.Rows.push_back({std::string(inventory::DeviceStateName(outcome.State)),
                          device.IPv4Address, device.Name, device.MACAddress,
                          ChangesText(outcome.Changes)});
  }
  return table;
}

void PrintOutcomeJson(std::ostream& out, const std::vector<TDeviceOutcome>& outcomes, bool all) {
  auto rows = nlohmann::ordered_json::array();
  for (const auto& outcome : outcomes) {
    if (!Shown(outcome, all))
      continue;
    auto changes = nlohmann::ordered_json::array();
    for (const auto& change : outcome.Changes)
      changes.push_back({{"Field", change.Field}, {"Old", change.Old}, {"New", change.New}});
    rows.push_back({{"State", inventory::DeviceStateName(outcome.State)},
                    {"Key", outcome.Identity.Key},
                    {"RandomMAC", outcome.Identity.RandomMAC},
                    {"IPv4", outcome.Device.IPv4Address},
                    {"Name", outcome.Device.Name},
                    {"MAC", outcome.Device.MACAddress},
                    {"Changes", std::move(changes)}});
  }
  out << rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

explorer::TPageTable InventoryTable(const std::vector<inventory::TInventoryDevice>& devices) {
  explorer::TPageTable table;
  table.Columns = {{"State"}, {"IPv4 Address"}, {"Name"},      {"MAC Address"},    {"NIC Vendor"},
                   {"OS"},    {"First Seen"},   {"Last Seen"}, {"Scans", 0, true}, {"Known"},
                   {"Owner"}, {"Note"},         {"Key"}};
  for (const auto& entry : devices) {
    const auto& device = entry.Device;
    table.Rows.push_back(
        {std::string(inventory::DeviceStateName(entry.State)), device.IPv4Address, device.Name,
         device.MACAddress + (entry.RandomMAC ? " (random)" : ""), device.MACVendor, device.OS,
         inventory::FormatInventoryTime(entry.FirstSeen),
         inventory::FormatInventoryTime(entry.LastSeen), std::to_string(entry.ScanCount),
         entry.Known ? "yes" : "no", entry.Owner, entry.Note, entry.Key});
  }
  return table;
}

std::string OutcomeSummary(const std::vector<TDeviceOutcome>& outcomes) {
  std::array<std::size_t, 4> counts{};
  for (const auto& outcome : outcomes)
    ++counts.at(static_cast<std::size_t>(outcome.State));
  return fmt::format("{} new, {} changed, {} gone, {} unchanged",
                     counts[static_cast<std::size_t>(TDeviceState::New)],
                     counts[static_cast<std::size_t>(TDeviceState::Changed)],
                     counts[static_cast<std::size_t>(TDeviceState::Gone)],
                     counts[static_cast<std::size_t>(TDeviceState::Unchanged)]);
}

} // namespace ostrel::cli
