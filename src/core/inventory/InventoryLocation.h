#pragma once

#include "core/settings/SettingsLocation.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::inventory {

// Where an inventory lives: a SQLite file, or a PostgreSQL database named by a libpq URL.
struct TInventoryLocation {
  enum class TKind { SQLite, PostgreSQL };
  TKind Kind = TKind::SQLite;
  std::filesystem::path File; // SQLite
  std::string Url;            // PostgreSQL, as given (may hold a password)
};

// The default inventory: $XDG_DATA_HOME/Varlo/Ostrel/inventory.sqlite (a relative or empty
// XDG_DATA_HOME is ignored), by default ~/.local/share/Varlo/Ostrel/inventory.sqlite. Raises
// EInventoryError when neither names an absolute folder.
[[nodiscard]] std::filesystem::path
DefaultInventoryFile(const settings::TEnvironmentLookup& environment);

// "postgresql://..." or "postgres://..." is a PostgreSQL URL; "sqlite:PATH" or any other text a
// SQLite file. Raises EInventoryError for an empty text.
[[nodiscard]] TInventoryLocation ParseInventoryLocation(std::string_view text);

// The URL as messages may show it: a password between "user:" and "@", and a "password="
// parameter, become "***".
[[nodiscard]] std::string RedactedUrl(std::string_view url);

} // namespace ostrel::inventory
