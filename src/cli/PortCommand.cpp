#include "cli/PortCommand.h"
#include "cli/PlainText.h"

#include "core/Error.h"
#include "core/refdata/ReferenceTables.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel::cli {

namespace {

constexpr std::uint32_t kMaxPort = 65535;

// Decimal digits only, 0 to 65535.
std::optional<std::uint16_t> ParsePort(const std::string& argument) {
  if (argument.empty() || argument.size() > 5)
    return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : argument) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > kMaxPort)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

} // namespace

int RunPortCommand(const TArgs& args, TCliContext& context) {
  if (args.empty()) {
    context.Err << "ostrel-cli port: no port number given. Usage: ostrel-cli port PORT...\n";
    return kExitBadInput;
  }
  if (context.Tables == nullptr)
    throw EOstrelError("the reference tables are not loaded");

  std::vector<std::uint16_t> ports;
  std::size_t width = 0;
  for (const auto& argument : args) {
    const auto port = ParsePort(argument);
    if (!port) {
      context.Err << "ostrel-cli port: '" << PrintableText(argument)
                  << "' is not a port number (0 to 65535)\n";
      return kExitBadInput;
    }
    ports.push_back(*port);
    width = std::max(width, std::to_string(*port).size());
  }

  int code = kExitOk;
  for (const auto port : ports) {
    const std::string text = std::to_string(port);
    const std::string name = context.Tables->PortName(port);
    context.Out << text << std::string(width - text.size() + 2, ' ')
                << (name.empty() ? "(unknown port)" : PrintableText(name)) << "\n";
    if (name.empty())
      code = kExitNothingFound;
  }
  return code;
}

} // namespace ostrel::cli
