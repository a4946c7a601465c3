#include "core/model/Cred.h"

#include "core/model/Prefs.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::model {
namespace {

const std::string kFs(1, '\x1C');
const std::string kRs(1, '\x1D');

TEST(CredTest, WritesFieldsInOrderWithoutTrailingSeparator) {
  EXPECT_EQ(CredsToStr(TCreds{}), "");
  EXPECT_EQ(CredsToStr(TCreds{{true, "u", "", "c", true}}), "1" + kFs + "u" + kFs + kFs + "c");
  EXPECT_EQ(CredsToStr(TCreds{{false, "a", "p", "", false}, {true, "b", "q", "x y", false}}),
            "0" + kFs + "a" + kFs + "p" + kFs + kRs + "1" + kFs + "b" + kFs + "q" + kFs + "x y");
}

TEST(CredTest, ReadsWhatItWroteExceptActivated) {
  const TCreds stored{{true, " admin ", "p\xC3\xA4ss;,=", "", true},
                      {false, "", "", "only comment", false},
                      {true, "DOMAIN\\user", "", "", false}};
  TCreds expected = stored;
  expected[0].Activated = false;
  EXPECT_EQ(StrToCreds(CredsToStr(stored)), expected);
}

TEST(CredTest, ReadsShortAndOddRecords) {
  struct TCase {
    std::string Text;
    TCreds Expected;
  };
  const TCase cases[] = {
      {"", {}},
      {"1" + kFs + "u", {{true, "u", "", "", false}}},
      {"1" + kFs + "u" + kFs + "p", {{true, "u", "p", "", false}}},
      {"1", {{true, "", "", "", false}}},
      {"0x1" + kFs + "u", {{true, "u", "", "", false}}},
      {" 1" + kFs + "u", {{true, "u", "", "", false}}},
      {"true" + kFs + "u", {{false, "u", "", "", false}}},
      {"2" + kFs + "u", {{false, "u", "", "", false}}},
      {"1 " + kFs + "u", {{false, "u", "", "", false}}},
      {"-1" + kFs + "u", {{false, "u", "", "", false}}},
      {"1" + kFs + "u" + kFs + "p" + kFs + "c" + kFs + "extra", {{true, "u", "p", "c", false}}},
      {"1" + kFs + "a" + kRs + kRs + "0" + kFs + "b",
       {{true, "a", "", "", false}, {false, "", "", "", false}, {false, "b", "", "", false}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Text));
    EXPECT_EQ(StrToCreds(c.Text), c.Expected);
  }
}

TEST(CredTest, EnabledCredentialIsDetected) {
  TPrefs prefs;
  EXPECT_FALSE(HasEnabledCred(prefs));
  StrToCreds(prefs, "0" + kFs + "a" + kRs + "0" + kFs + "b");
  ASSERT_EQ(prefs.Creds.size(), 2U);
  EXPECT_FALSE(HasEnabledCred(prefs));
  prefs.Creds[1].Enabled = true;
  EXPECT_TRUE(HasEnabledCred(prefs));
  EXPECT_EQ(CredsToStr(prefs), "0" + kFs + "a" + kFs + kFs + kRs + "1" + kFs + "b" + kFs + kFs);
}

} // namespace
} // namespace ostrel::model
