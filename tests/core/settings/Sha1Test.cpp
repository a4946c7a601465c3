#include "core/settings/Sha1.h"
#include "core/settings/HexText.h"
#include "core/settings/Rc4.h"

#include <gtest/gtest.h>
#include <string>

namespace ostrel::settings {
namespace {

std::string DigestHex(const TSha1Digest& digest) {
  return BytesToHex(std::string(digest.begin(), digest.end()));
}

TEST(Sha1Test, StandardVectors) {
  struct TCase {
    std::string Input;
    const char* Digest;
  };
  const TCase cases[] = {
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "A49B2446A02C645BF419F995B67091253A04A259"},
      {std::string(1'000'000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
      // 55, 56 and 64 bytes: the padding edges of one block
      {std::string(55, 'x'), "CEF734BA81A024479E09EB5A75B6DDAE62E6ABF1"},
      {std::string(56, 'x'), "901305367C259952F4E7AF8323F480D59F81335B"},
      {std::string(64, 'x'), "BB2FA3EE7AFB9F54C6DFB5D021F14B1FFE40C163"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Input.substr(0, 20));
    EXPECT_EQ(DigestHex(TSha1::Digest(c.Input)), c.Digest);
  }
}

TEST(Sha1Test, IncrementalUpdatesMatchOneShotAcrossBlockEdges) {
  for (const std::size_t length : {55U, 56U, 63U, 64U, 65U, 127U, 128U, 1000U}) {
    SCOPED_TRACE(length);
    std::string input;
    for (std::size_t i = 0; i < length; ++i) {
      input.push_back(static_cast<char>('a' + i % 26));
    }
    TSha1 sha;
    for (std::size_t offset = 0; offset < input.size(); offset += 7) {
      sha.Update(std::string_view(input).substr(offset, 7));
    }
    EXPECT_EQ(sha.Final(), TSha1::Digest(input));
  }
}

TEST(Rc4Test, StandardVectors) {
  struct TCase {
    const char* Key;
    const char* Plain;
    const char* Cipher;
  };
  const TCase cases[] = {
      {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
      {"Wiki", "pedia", "1021BF0420"},
      {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    std::string bytes = c.Plain;
    TRc4(c.Key).Apply(bytes);
    EXPECT_EQ(BytesToHex(bytes), c.Cipher);
    TRc4(c.Key).Apply(bytes);
    EXPECT_EQ(bytes, c.Plain);
  }
}

TEST(Rc4Test, KeyStreamOfRfc6229At40BitKey) {
  // RFC 6229, key 0x0102030405: key stream at offsets 0 and 240.
  std::string stream(256, '\0');
  TRc4(std::string("\x01\x02\x03\x04\x05")).Apply(stream);
  EXPECT_EQ(BytesToHex(stream.substr(0, 16)), "B2396305F03DC027CCC3524A0A1118A8");
  EXPECT_EQ(BytesToHex(stream.substr(240, 16)), "28CB1132C96CE286421DCAADB8B69EAE");
}

TEST(Rc4Test, SplitCallsContinueTheKeyStream) {
  std::string whole(600, 'q');
  TRc4("k").Apply(whole);
  std::string first(512, 'q');
  std::string second(88, 'q');
  TRc4 cipher("k");
  cipher.Apply(first);
  cipher.Apply(second);
  EXPECT_EQ(first + second, whole);
}

} // namespace
} // namespace ostrel::settings
