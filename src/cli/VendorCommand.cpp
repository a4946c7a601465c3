#include "cli/VendorCommand.h"
#include "cli/PlainText.h"

#include "core/Error.h"
#include "core/refdata/ReferenceTables.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel::cli {

namespace {

constexpr std::size_t kMinGroups = 3; // the vendor part alone is enough
constexpr std::size_t kMaxGroups = 8; // EUI-64

// The MAC text form of `argument` (upper-case hex pairs joined by "-"), which may be written with
// "-" or ":" and in either case; nullopt when it is no MAC address or prefix of one.
std::optional<std::string> NormaliseMAC(const std::string& argument) {
  if (argument.size() < 2)
    return std::nullopt;
  const char separator = argument.size() > 2 ? argument[2] : '-';
  if (separator != '-' && separator != ':')
    return std::nullopt;
  std::string mac;
  std::size_t groups = 0;
  for (std::size_t i = 0; i < argument.size(); i += 3) {
    if (i + 2 > argument.size())
      return std::nullopt;
    for (std::size_t j = i; j < i + 2; ++j) {
      const auto c = static_cast<unsigned char>(argument[j]);
      if (std::isxdigit(c) == 0)
        return std::nullopt;
      mac += static_cast<char>(std::toupper(c));
    }
    ++groups;
    if (i + 2 < argument.size()) {
      if (argument[i + 2] != separator)
        return std::nullopt;
      mac += '-';
    }
  }
  if (groups < kMinGroups || groups > kMaxGroups || mac.back() == '-')
    return std::nullopt;
  return mac;
}

} // namespace

int RunVendorCommand(const TArgs& args, TCliContext& context) {
  if (args.empty()) {
    context.Err << "ostrel-cli vendor: no MAC address given. Usage: ostrel-cli vendor MAC...\n";
    return kExitBadInput;
  }
  if (context.Tables == nullptr)
    throw EOstrelError("the reference tables are not loaded");

  std::vector<std::string> macs;
  std::size_t width = 0;
  for (const auto& argument : args) {
    auto mac = NormaliseMAC(argument);
    if (!mac) {
      context.Err << "ostrel-cli vendor: '" << PrintableText(argument)
                  << "' is not a MAC address (expected hex pairs such as 00-50-56-C0-00-08)\n";
      return kExitBadInput;
    }
    macs.push_back(std::move(*mac));
    width = std::max(width, macs.back().size());
  }

  int code = kExitOk;
  for (const auto& mac : macs) {
    const std::string vendor = context.Tables->VendorOf(mac);
    context.Out << mac << std::string(width - mac.size() + 2, ' ')
                << (vendor.empty() ? "(unknown vendor)" : PrintableText(vendor)) << "\n";
    if (vendor.empty())
      code = kExitNothingFound;
  }
  return code;
}

} // namespace ostrel::cli
