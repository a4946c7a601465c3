#include "core/explorer/windows/WmiReaderSupport.h"

#include <gtest/gtest.h>

namespace ostrel::explorer::windows {
namespace {

TEST(WmiReaderSupportTest, ObjectPathsOfEveryFormWmiWrites) {
  struct TCase {
    const char* Text;
    const char* ClassName;
    std::map<std::string, std::string> Keys;
  };
  const TCase cases[] = {
      {"Win32_Process.Handle=4", "Win32_Process", {{"Handle", "4"}}},
      {"root\\cimv2:Win32_LogonSession.LogonId=\"999\"",
       "Win32_LogonSession",
       {{"LogonId", "999"}}},
      {"\\\\PC7.corp.example\\root\\cimv2:Win32_Account.Domain=\"NT AUTHORITY\",Name=\"SYSTEM\"",
       "Win32_Account",
       {{"Domain", "NT AUTHORITY"}, {"Name", "SYSTEM"}}},
      {"Win32_Directory.Name=\"C:\\\\Windows\",Tag=\"a\\\"b\"",
       "Win32_Directory",
       {{"Name", "C:\\Windows"}, {"Tag", "a\"b"}}},
      {"Win32_Account.Name=\"x=y,z\"", "Win32_Account", {{"Name", "x=y,z"}}},
      {"Win32_OperatingSystem", "Win32_OperatingSystem", {}},
  };
  for (const auto& c : cases) {
    const auto path = ParseObjectPath(c.Text);
    ASSERT_TRUE(path) << c.Text;
    EXPECT_EQ(path->ClassName, c.ClassName) << c.Text;
    EXPECT_EQ(path->Keys, c.Keys) << c.Text;
  }
  EXPECT_EQ(ParseObjectPath("Win32_Process.handle=4")->Key("Handle"), "4");
  EXPECT_EQ(ParseObjectPath("Win32_Process.Handle=4")->Key("Name"), "");
}

TEST(WmiReaderSupportTest, TextsThatAreNoObjectPathAreRefused) {
  for (const char* text : {"", ".Name=1", "C.", "C.Name", "C.Name=", "C.Name=\"open", "C.=1",
                           "C.Name=1;", "C.Name=\"a\"x", "C Name=1"})
    EXPECT_FALSE(ParseObjectPath(text)) << text;
}

TEST(WmiReaderSupportTest, PropertiesTreatNullAsEmptyAndNumbersStrictly) {
  const os::TInstanceProperties object{
      {"A", "NULL"}, {"B", "42"}, {"C", "-1"}, {"D", "4x"}, {"E", "18446744073709551615"}};
  EXPECT_EQ(PropertyText(object, "A"), "");
  EXPECT_EQ(PropertyText(object, "B"), "42");
  EXPECT_EQ(PropertyText(object, "b"), "");
  EXPECT_EQ(PropertyNumber(object, "B"), 42U);
  EXPECT_FALSE(PropertyNumber(object, "A"));
  EXPECT_FALSE(PropertyNumber(object, "C"));
  EXPECT_FALSE(PropertyNumber(object, "D"));
  EXPECT_EQ(PropertyNumber(object, "E"), 18446744073709551615ULL);
  EXPECT_FALSE(PropertyNumber(object, "Z"));
}

TEST(WmiReaderSupportTest, FailuresMapToStatuses) {
  EXPECT_EQ(WmiFailureStatus(os::EWmiAccessDenied("401")), 5U);
  EXPECT_EQ(WmiFailureStatus(os::EWmiError("refused")), 1722U);
  EXPECT_EQ(WmiFailureStatus(os::EWmiFault("x", kWbemNotFound)), 1727U);
  EXPECT_EQ(WmiFailureStatus(os::EWmiFault("x", kWbemNotFound), 1060), 1060U);
  EXPECT_EQ(WmiFailureStatus(os::EWmiFault("x", kWbemAccessDenied)), 5U);
  EXPECT_EQ(WmiFailureStatus(os::EWmiFault("x", kWbemInvalidClass)), 50U);
  EXPECT_EQ(WmiFailureStatus(os::EWmiFault("x", 0x80338012UL)), 1727U);
}

} // namespace
} // namespace ostrel::explorer::windows
