#include "core/inventory/InventoryLocation.h"

#include "core/inventory/InventoryStore.h"

namespace ostrel::inventory {

std::filesystem::path DefaultInventoryFile(const settings::TEnvironmentLookup& environment) {
  std::filesystem::path base;
  if (const auto xdg = environment("XDG_DATA_HOME");
      xdg && std::filesystem::path(*xdg).is_absolute())
    base = *xdg;
  else if (const auto home = environment("HOME");
           home && std::filesystem::path(*home).is_absolute())
    base = std::filesystem::path(*home) / ".local" / "share";
  else
    throw EInventoryError("Cannot find the folder for the inventory: neither XDG_DATA_HOME nor "
                          "HOME names an absolute folder");
  return base / settings::kCompanyName / settings::kProductName / "inventory.sqlite";
}

TInventoryLocation ParseInventoryLocation(std::string_view text) {
  if (text.starts_with("postgresql://") || text.starts_with("postgres://"))
    return {TInventoryLocation::TKind::PostgreSQL, {}, std::string(text)};
  if (text.starts_with("sqlite:"))
    text.remove_prefix(7);
  if (text.empty())
    throw EInventoryError("the inventory location is empty: give a file or a postgresql:// URL");
  return {TInventoryLocation::TKind::SQLite, std::filesystem::path(text), {}};
}

std::string RedactedUrl(std::string_view url) {
  std::string text(url);
  const auto scheme = text.find("://");
  if (scheme != std::string::npos) {
    const auto authorityEnd = text.find_first_of("/?", scheme + 3);
    const auto at = text.rfind('@', authorityEnd);
    if (at != std::string::npos && at > scheme) {
      const auto colon = text.find(':', scheme + 3);
      if (colon != std::string::npos && colon < at)
        text.replace(colon + 1, at - colon - 1, "***");
    }
  }
  for (std::size_t at = text.find("password="); at != std::string::npos;
       at = text.find("password=", at + 1)) {
    const std::size_t start = at + 9;
    const std::size_t end = std::min(text.find('&', start), text.size());
    text.replace(start, end - start, "***");
  }
  return text;
}

} // namespace ostrel::inventory
