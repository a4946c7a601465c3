#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::explorer {

// One installed package of dpkg's database.
struct TDpkgPackage {
  std::string Name; // the package, qualified ":ARCH" for "Multi-Arch: same" as dpkg-query shows it
  std::string Package;
  std::string Architecture;
  std::string Version;
  std::string Maintainer; // the maintainer field as written, "Name <address>"
  friend bool operator==(const TDpkgPackage&, const TDpkgPackage&) = default;
};

// The installed packages of dpkg's status file (/var/lib/dpkg/status): stanzas of "Field: value"
// lines apart by blank lines. A package counts as installed when the last word of its "Status"
// is "installed" (so held packages and those selected for removal still count); half-installed,
// config-files and not-installed entries, and stanzas without "Package", are skipped.
[[nodiscard]] std::vector<TDpkgPackage> ParseDpkgStatus(std::string_view text);

// The name part of a maintainer field: "Jane Doe <jane@example.org>" gives "Jane Doe".
[[nodiscard]] std::string MaintainerName(std::string_view maintainer);

} // namespace ostrel::explorer
