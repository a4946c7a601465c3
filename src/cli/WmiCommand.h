#pragma once

#include "cli/Cli.h"

#include <functional>
#include <optional>
#include <string>

namespace ostrel::cli {

// ostrel-cli wmi HOST QUERY [OPTIONS]: a WQL query or a class name on a Windows host over
// WS-Management. The password comes from OSTREL_PASSWORD or a prompt without echo.
int RunWmiCommand(const TArgs& args, TCliContext& context);

// The same with a given source of the password (null: none available).
using TPasswordSource = std::function<std::optional<std::string>(const std::string& prompt)>;
int RunWmiWith(const TArgs& args, TCliContext& context, const TPasswordSource& password);

} // namespace ostrel::cli
