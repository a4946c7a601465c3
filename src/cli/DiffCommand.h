#pragma once

#include "cli/Cli.h"

namespace ostrel::cli {

// ostrel-cli diff OLD.csv NEW.csv [--json] [--all]: what is new, changed and gone between two
// saved device lists. Needs no inventory.
int RunDiffCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
