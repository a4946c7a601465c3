#include "core/settings/SettingsLocation.h"
#include "core/settings/SettingsErrors.h"

#include <gtest/gtest.h>
#include <map>

namespace ostrel::settings {
namespace {

TEST(SettingsLocationTest, Rules) {
  struct TCase {
    const char* Name;
    bool Removable;
    std::map<std::string, std::string> Environment;
    const char* Expected;
  };
  const TCase cases[] = {
      {"removable drive: next to the program",
       true,
       {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}},
       "/media/usb/ostrel/Ostrel.ini"},
      {"XDG_CONFIG_HOME",
       false,
       {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}},
       "/xdg/Varlo/Ostrel/Ostrel.ini"},
      {"default under HOME",
       false,
       {{"HOME", "/home/u"}},
       "/home/u/.config/Varlo/Ostrel/Ostrel.ini"},
      {"empty XDG_CONFIG_HOME is ignored",
       false,
       {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}},
       "/home/u/.config/Varlo/Ostrel/Ostrel.ini"},
      {"relative XDG_CONFIG_HOME is ignored",
       false,
       {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/u"}},
       "/home/u/.config/Varlo/Ostrel/Ostrel.ini"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
      const auto it = c.Environment.find(name);
      return it == c.Environment.end() ? std::nullopt : std::optional(it->second);
    };
    EXPECT_EQ(GetSettingsFilePath(c.Removable, "/media/usb/ostrel", lookup).string(), c.Expected);
  }
}

TEST(SettingsLocationTest, NoHomeIsAClearError) {
  const auto lookup = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_THROW(static_cast<void>(GetSettingsFilePath(false, "/opt/ostrel", lookup)), ESettingsFile);
  EXPECT_EQ(GetSettingsFilePath(true, "/opt/ostrel", lookup).string(), "/opt/ostrel/Ostrel.ini");
}

} // namespace
} // namespace ostrel::settings
