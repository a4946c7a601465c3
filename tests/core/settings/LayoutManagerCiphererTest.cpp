#include "core/settings/LayoutManagerCipherer.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/text/Windows1252.h"

#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ostrel::settings {
namespace {

class LayoutManagerCiphererTest : public testing::TestWithParam<const char*> {
protected:
  std::shared_ptr<ILayoutManagerCipherer> Make() const {
    if (std::string(GetParam()) == "xor") {
      return std::make_shared<TLayoutManagerCipherer>();
    }
    return std::make_shared<TLayoutManagerRC4Cipherer>();
  }
};

TEST_P(LayoutManagerCiphererTest, RoundTripsAndStoredForm) {
  const auto cipherer = Make();
  const std::string texts[] = {"a",
                               "admin\x1C"
                               "secret\x1C"
                               "comment",
                               "Gr\xC3\xBC\xC3\x9F"
                               "e \xE2\x82\xAC",
                               std::string(600, 'z'),
                               std::string(512, 'y'),
                               std::string(513, 'w')};
  for (const std::string& key : {std::string("Ostrel"), std::string(), std::string("k\xC3\xBC")}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(key + " / " + text.substr(0, 12));
      const std::string stored = cipherer->EncryptText(text, key);
      EXPECT_EQ(stored.size(), ostrel::text::Utf8ToWindows1252(text).Text.size() * 2);
      EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
      EXPECT_EQ(cipherer->EncryptText(text, key), stored) << "same text, same stored form";
      EXPECT_EQ(cipherer->DecryptText(stored, key), text);
    }
  }
}

TEST_P(LayoutManagerCiphererTest, EmptyBadAndOddStoredTexts) {
  const auto cipherer = Make();
  const std::string stored = cipherer->EncryptText("secret", "key");
  struct TCase {
    const char* Name;
    std::string Stored;
    std::string Plain;
  };
  std::string lower = stored;
  for (char& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const TCase cases[] = {
      {"empty", "", ""},
      {"lower-case hexadecimal", lower, "secret"},
      {"a pair that is not hexadecimal", stored.substr(0, 4) + "G0" + stored.substr(6), ""},
      {"blank inside", " " + stored.substr(1), ""},
      {"odd length: the trailing digit is ignored", stored + "7", "secret"},
      {"one digit only", "A", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(cipherer->DecryptText(c.Stored, "key"), c.Plain);
  }
  EXPECT_EQ(cipherer->EncryptText("", "key"), "");
  EXPECT_NE(cipherer->DecryptText(stored, "other key"), "secret");
}

// Text the key's code page cannot encode is not cut down to "?": it is stored
// as marked UTF-8 and comes back whole; a text that fits Windows-1252 keeps the Windows form.
TEST_P(LayoutManagerCiphererTest, CharactersOutsideTheCodePageComeBackWhole) {
  const auto cipherer = Make();
  for (const std::string text :
       {"a\xE4\xB8\xAD"
        "b",
        "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "\xF0\x9F\x94\x91",
        "\xC3\xAF\xC2\xBB\xC2\xBF" // starts like the UTF-8 mark in Windows-1252
        "x"}) {
    SCOPED_TRACE(text);
    const std::string stored = cipherer->EncryptText(text, "k");
    EXPECT_EQ(cipherer->DecryptText(stored, "k"), text);
    EXPECT_EQ(cipherer->DecryptText(stored, "k").find('?'), std::string::npos);
  }
  // Fits Windows-1252: one byte per character, as the Windows version writes it.
  EXPECT_EQ(cipherer->EncryptText("M\xC3\xBCller \xE2\x82\xAC", "k").size(), 2U * 8U);
  // Keys that differ only in characters Windows-1252 lacks are different keys.
  EXPECT_NE(cipherer->EncryptText("secret", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87"),
            cipherer->EncryptText("secret", "\xE9\x8D\xB5\xE9\x8D\xB5\xE9\x8D\xB5\xE9\x8D\xB5"));
}

INSTANTIATE_TEST_SUITE_P(Both, LayoutManagerCiphererTest, testing::Values("xor", "rc4"));

TEST(LayoutManagerCiphererXorTest, KnownStoredForms) {
  TLayoutManagerCipherer cipherer;
  // byte k XOR key[(k + 1) mod length]: 'a'^'b', 'b'^'a', 'c'^'b'
  EXPECT_EQ(cipherer.EncryptText("abc", "ab"), "030301");
  EXPECT_EQ(cipherer.EncryptText("abc", ""), "616263");
  EXPECT_EQ(cipherer.DecryptText("030301", "ab"), "abc");
}

TEST(LayoutManagerRC4CiphererTest, KnownStoredForms) {
  // Reference values from an independent RC4/SHA-1 computation with the same key derivation.
  TLayoutManagerRC4Cipherer cipherer;
  EXPECT_EQ(cipherer.EncryptText("admin", "Ostrel"), "97099A2B4C");
  EXPECT_EQ(cipherer.EncryptText("Gr\xC3\xBC\xC3\x9F"
                                 "e \xE2\x82\xAC",
                                 "Schl\xC3\xBCssel"),
            "56C12163E54231");
  EXPECT_EQ(cipherer.EncryptText("x", ""), "7A");
}

TEST(LayoutManagerRC4CiphererTest, KeyIsFortyBitsOfTheDigestAndZeroSalt) {
  // SHA-1 of no data starts DA 39 A3 EE 5E.
  EXPECT_EQ(TLayoutManagerRC4Cipherer::DeriveKey(""),
            std::string("\xDA\x39\xA3\xEE\x5E", 5) + std::string(11, '\0'));
}

TEST(LayoutManagerRC4CiphererTest, SixHundredCharactersInTwoBlocks) {
  TLayoutManagerRC4Cipherer cipherer;
  std::string text;
  for (int i = 0; i < 600; ++i) {
    text.push_back(static_cast<char>('A' + i % 26));
  }
  const std::string stored = cipherer.EncryptText(text, "Ostrel");
  EXPECT_EQ(stored.size(), 1200U);
  EXPECT_EQ(cipherer.DecryptText(stored, "Ostrel"), text);
  // The second block continues the key stream rather than starting it anew.
  EXPECT_NE(stored.substr(1024), cipherer.EncryptText(text.substr(512), "Ostrel"));
}

} // namespace
} // namespace ostrel::settings
