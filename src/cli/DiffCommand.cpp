#include "cli/DiffCommand.h"

#include "cli/ExploreTable.h"
#include "cli/InventoryTables.h"
#include "cli/PlainText.h"
#include "core/devices/DeviceFile.h"
#include "core/inventory/InventoryDiff.h"

#include <ostream>

namespace ostrel::cli {

int RunDiffCommand(const TArgs& args, TCliContext& context) {
  bool json = false;
  bool all = false;
  std::vector<std::string> files;
  for (const auto& arg : args) {
    if (arg == "--json")
      json = true;
    else if (arg == "--all")
      all = true;
    else if (arg.starts_with("-") && arg.size() > 1) {
      context.Err << "ostrel-cli diff: unknown option '" << PrintableText(arg) << "'\n";
      return kExitBadInput;
    } else
      files.push_back(arg);
  }
  if (files.size() != 2) {
    context.Err << "ostrel-cli diff: give two device-list files, such as 'diff monday.csv "
                   "tuesday.csv'\n";
    return kExitBadInput;
  }
  const auto before = devices::LoadDeviceFile(files[0]);
  const auto after = devices::LoadDeviceFile(files[1]);

  const auto known = inventory::KnownDevicesOfList(before);
  // Both lists are whole: every device of the first counts as scanned, every field as asked.
  const auto outcomes = inventory::DiffDevices(known, after, std::nullopt, inventory::kEveryField);

  if (json)
    PrintOutcomeJson(context.Out, outcomes, all);
  else
    PrintPageTable(context.Out, OutcomeTable(outcomes, all), TPageFormat::Table);
  for (const auto& outcome : outcomes) {
    if (outcome.State != inventory::TDeviceState::Unchanged)
      return kExitNothingFound;
  }
  return kExitOk;
}

} // namespace ostrel::cli
