#include "core/explorer/DpkgStatus.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

// Odd entries: a held package, one selected for removal but still there, half-installed and
// config-files leftovers, a stanza without a package name, multi-line fields, field names in
// other case, a "Multi-Arch: same" library, CRLF lines and no blank line at the end.
TEST(DpkgStatusTest, KeepsInstalledPackagesOnly) {
  const std::string text = "Package: held\n"
                           "Status: hold ok installed\n"
                           "Version: 1.0\n"
                           "Maintainer: \"Doe, Jane\" <jane@example.org>\n"
                           "Description: a held package\n"
                           " with: a colon in its long description\n"
                           " .\n"
                           "\n"
                           "Package: going\n"
                           "Status: deinstall ok installed\n"
                           "Version: 2\n"
                           "\n"
                           "Package: broken\n"
                           "Status: install reinstreq half-installed\n"
                           "Version: 3\n"
                           "\n"
                           "Package: leftover\n"
                           "Status: deinstall ok config-files\n"
                           "Version: 4\n"
                           "\n\n\n"
                           "Status: install ok installed\n"
                           "Version: 5\n"
                           "\n"
                           "package: lower\r\n"
                           "STATUS: install ok installed\r\n"
                           "version: 6\r\n"
                           "\r\n"
                           "Package: libz\n"
                           "Status: install ok installed\n"
                           "Architecture: arm64\n"
                           "Multi-Arch: same\n"
                           "Version: 1:1.2.13\n"
                           "Maintainer: Zed <z@example.org>";
  const std::vector<TDpkgPackage> expected = {
      {"held", "held", "", "1.0", "\"Doe, Jane\" <jane@example.org>"},
      {"going", "going", "", "2", ""},
      {"lower", "lower", "", "6", ""},
      {"libz:arm64", "libz", "arm64", "1:1.2.13", "Zed <z@example.org>"},
  };
  EXPECT_EQ(ParseDpkgStatus(text), expected);
  EXPECT_TRUE(ParseDpkgStatus("").empty());
  EXPECT_TRUE(ParseDpkgStatus("\n\n garbage\nno colon here\n").empty());
}

TEST(DpkgStatusTest, TakesTheNameOfAMaintainer) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Jane Doe <jane@example.org>", "Jane Doe"},
      {"\"Doe, Jane\" <jane@example.org>", "Doe, Jane"},
      {"  Team  ", "Team"},
      {"<only@example.org>", ""},
      {"", ""}};
  for (const auto& [field, name] : cases) {
    SCOPED_TRACE(field);
    EXPECT_EQ(MaintainerName(field), name);
  }
}

} // namespace
} // namespace ostrel::explorer
