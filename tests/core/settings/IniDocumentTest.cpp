#include "core/settings/IniDocument.h"
#include "core/settings/SettingsErrors.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrel::settings {
namespace {

TEST(IniDocumentTest, ReadsNamesWithoutRegardToCaseAndValuesVerbatim) {
  const auto document = TIniDocument::Parse("\xEF\xBB\xBF; written by hand\r\n"
                                            "[Settings]\r\n"
                                            "Port=139,3389\r\n"
                                            "  ICMP = 1\r\n"
                                            "Spaces=  a b  \r\n"
                                            "Empty=\r\n"
                                            "Equals=a=b\r\n"
                                            "[Twnd_ost_Main\\Tree\\Layout]\n"
                                            "ColWidth000=120\n"
                                            "Path=C:\\Users\\x;y,z\n");
  struct TCase {
    const char* Section;
    const char* Key;
    std::optional<std::string> Value;
  };
  const TCase cases[] = {
      {"Settings", "Port", "139,3389"},
      {"SETTINGS", "port", "139,3389"},
      {"settings", "icmp", " 1"},
      {"Settings", "Spaces", "  a b  "},
      {"Settings", "Empty", ""},
      {"Settings", "Equals", "a=b"},
      {"twnd_ost_main\\tree\\layout", "COLWIDTH000", "120"},
      {"Twnd_ost_Main\\Tree\\Layout", "Path", "C:\\Users\\x;y,z"},
      {"Twnd_ost_Main", "ColWidth000", std::nullopt},
      {"Settings", "Missing", std::nullopt},
      {"Missing", "Port", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
    EXPECT_EQ(document.ReadValue(c.Section, c.Key), c.Value);
  }
  EXPECT_EQ(document.SectionNames(),
            (std::vector<std::string>{"Settings", "Twnd_ost_Main\\Tree\\Layout"}));
  EXPECT_EQ(document.ReadSection("settings"),
            (std::vector<std::string>{"Port=139,3389", "ICMP= 1", "Spaces=  a b  ",
                                      "Empty=", "Equals=a=b"}));
}

TEST(IniDocumentTest, RewriteKeepsOrderCommentsAndUnknownLines) {
  const std::string text = "; top comment\n"
                           "\n"
                           "[B]\n"
                           "z=1\n"
                           "# hash comment\n"
                           "a=2\n"
                           "not a key line\n"
                           "\n"
                           "[A]\n"
                           "k=v\n";
  EXPECT_EQ(TIniDocument::Parse(text).ToText(), text);
}

TEST(IniDocumentTest, WritesUpdateInPlaceAndAppendInOrder) {
  auto document = TIniDocument::Parse("[B]\nz=1\na=2\n\n[A]\nk=v\n");
  EXPECT_FALSE(document.WriteValue("b", "Z", "1")) << "same value: no change";
  EXPECT_TRUE(document.WriteValue("b", "Z", "9"));
  EXPECT_TRUE(document.WriteValue("B", "new", "x"));
  EXPECT_TRUE(document.WriteValue("C", "first", ""));
  EXPECT_EQ(document.ToText(), "[B]\nz=9\na=2\nnew=x\n\n[A]\nk=v\n\n[C]\nfirst=\n");
  EXPECT_TRUE(document.DeleteValue("b", "A"));
  EXPECT_FALSE(document.DeleteValue("b", "A"));
  EXPECT_TRUE(document.DeleteSection("a"));
  EXPECT_FALSE(document.DeleteSection("a"));
  EXPECT_EQ(document.ToText(), "[B]\nz=9\nnew=x\n\n[C]\nfirst=\n");
}

TEST(IniDocumentTest, DuplicatesInAFileReadTheFirst) {
  const auto document = TIniDocument::Parse("[S]\nk=1\nK=2\n[s]\nk=3\nother=4\n");
  EXPECT_EQ(document.ReadValue("S", "k"), "1");
  EXPECT_EQ(document.ReadValue("S", "other"), "4") << "a repeated section adds to the first";
  EXPECT_EQ(document.SectionNames().size(), 1U);
}

TEST(IniDocumentTest, RefusesWhatTheFileCannotHold) {
  struct TCase {
    const char* Name;
    std::string Section;
    std::string Key;
    std::string Value;
  };
  const TCase cases[] = {
      {"line break in a value would add keys", "MRU", "000", "a\n[Settings]\nCreds=x"},
      {"carriage return in a value", "MRU", "000", "a\rb"},
      {"equals sign in a key", "S", "a=b", "v"},
      {"blank around a key", "S", " k", "v"},
      {"empty key", "S", "", "v"},
      {"key that reads as a comment", "S", ";k", "v"},
      {"bracket in a section", "S]x", "k", "v"},
      {"line break in a section", "S\nT", "k", "v"},
      {"empty section", "", "k", "v"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto document = TIniDocument::Parse("[MRU]\n000=old\n");
    EXPECT_THROW(document.WriteValue(c.Section, c.Key, c.Value), ESettingsFile);
    EXPECT_EQ(document.ToText(), "[MRU]\n000=old\n") << "nothing changed";
  }
}

// A settings file of blank lines, comments or many sections costs its text,
// not an entry per line, and parses in linear time; the rewrite keeps it as it was.
TEST(IniDocumentTest, ManyBlankLinesAndSectionsParseQuicklyAndRewriteAsTheyWere) {
  std::string text = "[Settings]\nICMP=1\n" + std::string(500'000, '\n') + "; note\n\nPort=80\n";
  for (int i = 0; i < 100'000; ++i)
    text += "[S" + std::to_string(i) + "]\n";
  const auto start = std::chrono::steady_clock::now();
  const TIniDocument document = TIniDocument::Parse(text);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(document.ReadValue("settings", "port"), "80");
  EXPECT_TRUE(document.SectionExists("s99999"));
  const std::string rewritten = document.ToText();
  EXPECT_NE(rewritten.find("ICMP=1" + std::string(500'001, '\n') + "; note\n\nPort=80\n"),
            std::string::npos);
  EXPECT_EQ(TIniDocument::Parse(document.ToText()).ReadSection("Settings"),
            (std::vector<std::string>{"ICMP=1", "Port=80"}));
}

} // namespace
} // namespace ostrel::settings
