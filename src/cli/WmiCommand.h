#pragma once

#include "cli/Cli.h"
#include "cli/LoginPassword.h"

#include <functional>
#include <optional>
#include <string>

namespace ostrel::cli {

// ostrel-cli wmi HOST QUERY [OPTIONS]: a WQL query or a class name on a Windows host over
// WS-Management. The password comes from OSTREL_PASSWORD or a prompt without echo.
int RunWmiCommand(const TArgs& args, TCliContext& context);

// The same with a given source of the password.
int RunWmiWith(const TArgs& args, TCliContext& context, const TPasswordSource& password);

} // namespace ostrel::cli
