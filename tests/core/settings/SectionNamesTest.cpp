#include "core/settings/SectionNames.h"

#include <gtest/gtest.h>

namespace ostrel::settings {
namespace {

TEST(SectionNamesTest, SectionOfARegisteredObject) {
  const TSectionComponent mainWindow{"Twnd_ost_Main", "wnd_ost_Main", true, true};
  const TSectionComponent panel{"TPanel", "pnlDevices", false, true};
  const TSectionComponent frame{"TFrame", "frmTools", false, true};
  const TSectionComponent application{"TApplication", "", false, true};
  struct TCase {
    const char* Name;
    TSectionComponent Component;
    std::vector<TSectionComponent> Owners;
    const char* Expected;
  };
  const TCase cases[] = {
      {"a form", mainWindow, {application}, "Twnd_ost_Main"},
      {"a control on a form",
       {"TVirtualStringTree", "vstDevices"},
       {mainWindow, application},
       "Twnd_ost_Main\\vstDevices"},
      {"owned by a frame on a form",
       {"TEdit", "eStart"},
       {frame, mainWindow, application},
       "Twnd_ost_Main\\TFrame\\eStart"},
      {"owners without a form", {"TEdit", "eStart"}, {panel, frame}, "TFrame\\TPanel\\eStart"},
      {"no owner", {"TThemeManager", "ThemeManager1"}, {}, "TThemeManager"},
      {"not a component", {"TPrintOptions", "x", false, false}, {mainWindow}, "TPrintOptions"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(GetSectionName(c.Component, c.Owners), c.Expected);
  }
  EXPECT_EQ(GetPropertySectionName("Twnd_ost_Main\\eStart", "Items"),
            "Twnd_ost_Main\\eStart\\Items");
  const std::string layout = GetLayoutSectionName("Twnd_ost_Main\\vstDevices");
  EXPECT_EQ(layout, "Twnd_ost_Main\\vstDevices\\Layout");
  EXPECT_EQ(GetDefaultLayoutSectionName(layout), "Twnd_ost_Main\\vstDevices\\Layout\\Default");
}

TEST(SectionNamesTest, KeysAndPairs) {
  EXPECT_EQ("Pos" + GetMonitorSuffix(3840, 1080, 96), "Pos(3840x1080x96)");
  EXPECT_EQ(GetIndexedKey("ColWidth", 0), "ColWidth000");
  EXPECT_EQ(GetIndexedKey("ColPos", 12), "ColPos012");
  EXPECT_EQ(GetIndexedKey("", 1000), "1000");
  EXPECT_EQ(FormatPair(-8, 200), "-8,200");
  struct TCase {
    const char* Text;
    std::pair<int, int> Expected;
  };
  const TCase cases[] = {
      {"100,200", {100, 200}}, {"-8,0x10", {-8, 16}},    {"abc,200", {1, 200}},
      {"100,", {100, 2}},      {"100", {1, 2}},          {"", {1, 2}},
      {"1,2,3", {1, 2}},       {"5000000000,7", {1, 7}}, {" 10 , 20 ", {10, 20}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParsePair(c.Text, 1, 2), c.Expected);
  }
}

} // namespace
} // namespace ostrel::settings
