#include "core/probes/codecs/Smb2Ntlm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace ostrel::probes {
namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes ReadHexFixture(const std::string& name) {
  std::ifstream file(std::string(OSTREL_TEST_DATA_DIR) + "/probes/" + name);
  EXPECT_TRUE(file.is_open()) << name;
  std::stringstream text;
  text << file.rdbuf();
  TBytes bytes;
  std::string hex;
  while (text >> hex)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
  return bytes;
}

void PutU16(TBytes& out, std::size_t at, std::uint16_t value) {
  out.at(at) = static_cast<std::uint8_t>(value);
  out.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(TBytes& out, std::size_t at, std::uint32_t value) {
  PutU16(out, at, static_cast<std::uint16_t>(value));
  PutU16(out, at + 2, static_cast<std::uint16_t>(value >> 16));
}

TBytes Utf16(const std::u16string& text) {
  TBytes bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

// An NTLMSSP CHALLENGE with the given version bytes and AV pairs (id, value) in that order;
// the target information follows the 56-byte fixed part.
struct TChallengeBuilder {
  std::uint32_t Flags = 0xE28A8215;                          // includes NTLMSSP_NEGOTIATE_VERSION
  std::array<std::uint8_t, 4> Version = {10, 0, 0x63, 0x45}; // 10.0 build 17763
  std::vector<std::pair<std::uint16_t, TBytes>> Pairs;
  bool EndOfList = true;

  TChallengeBuilder& Add(std::uint16_t id, const std::u16string& value) {
    Pairs.emplace_back(id, Utf16(value));
    return *this;
  }
  [[nodiscard]] TBytes Build() const {
    TBytes info;
    for (const auto& [id, value] : Pairs) {
      info.insert(info.end(), {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                               static_cast<std::uint8_t>(value.size()),
                               static_cast<std::uint8_t>(value.size() >> 8)});
      info.insert(info.end(), value.begin(), value.end());
    }
    if (EndOfList)
      info.insert(info.end(), {0, 0, 0, 0});
    TBytes message(56, 0);
    const std::string signature("NTLMSSP");
    std::copy(signature.begin(), signature.end(), message.begin());
    PutU32(message, 8, 2);
    PutU32(message, 20, Flags);
    PutU16(message, 40, static_cast<std::uint16_t>(info.size()));
    PutU16(message, 42, static_cast<std::uint16_t>(info.size()));
    PutU32(message, 44, 56);
    std::copy(Version.begin(), Version.end(), message.begin() + 48);
    message[55] = 0x0F;
    message.insert(message.end(), info.begin(), info.end());
    return message;
  }
};

TChallengeBuilder WindowsLikeChallenge() {
  TChallengeBuilder builder;
  builder.Add(2, u"CORP").Add(1, u"FS01").Add(4, u"corp.example").Add(3, u"fs01.corp.example");
  builder.Add(5, u"example");
  return builder;
}

TEST(Smb2NtlmTest, NegotiateOffersTheSmb2DialectsInOneFrame) {
  const auto request = EncodeSmb2Negotiate();
  ASSERT_GE(request.size(), 4 + 64 + 36U);
  EXPECT_EQ(DecodeSmb2FrameLength(request), request.size() - 4);
  const TBytes smb2 = {0xFE, 'S', 'M', 'B'};
  EXPECT_TRUE(std::equal(smb2.begin(), smb2.end(), request.begin() + 4));
  EXPECT_EQ(request[4 + 12], 0x00) << "NEGOTIATE";
  const std::size_t body = 4 + 64;
  EXPECT_EQ(request[body], 36);
  const std::size_t count = request[body + 2];
  ASSERT_EQ(request.size(), body + 36 + 2 * count);
  std::vector<std::uint16_t> dialects;
  for (std::size_t i = 0; i < count; ++i)
    dialects.push_back(
        static_cast<std::uint16_t>(request[body + 36 + 2 * i] | (request[body + 37 + 2 * i] << 8)));
  EXPECT_EQ(dialects, (std::vector<std::uint16_t>{0x0202, 0x0210, 0x0300, 0x0302}));
}

TEST(Smb2NtlmTest, SessionSetupCarriesAnNtlmNegotiateInsideSpnego) {
  const auto request = EncodeSmb2SessionSetup();
  ASSERT_EQ(DecodeSmb2FrameLength(request), request.size() - 4);
  const std::span<const std::uint8_t> message(request.data() + 4, request.size() - 4);
  EXPECT_EQ(message[12], 0x01) << "SESSION_SETUP";
  EXPECT_EQ(message[24], 0x01) << "message id 1";
  const std::size_t offset = message[64 + 12] | (message[64 + 13] << 8);
  const std::size_t length = message[64 + 14] | (message[64 + 15] << 8);
  ASSERT_EQ(offset + length, message.size());
  const auto blob = message.subspan(offset);
  EXPECT_EQ(blob[0], 0x60) << "SPNEGO application tag";
  EXPECT_EQ(blob[1], blob.size() - 2) << "DER length of the whole token";
  const std::string ntlm("NTLMSSP");
  const auto at = std::search(blob.begin(), blob.end(), ntlm.begin(), ntlm.end());
  ASSERT_NE(at, blob.end());
  EXPECT_EQ(blob.end() - at, 40) << "an NTLM NEGOTIATE with its version";
  EXPECT_EQ(at[8], 1) << "message type NEGOTIATE";
}

TEST(Smb2NtlmTest, FrameLengths) {
  struct TCase {
    TBytes Header;
    std::optional<std::size_t> Length;
  };
  const std::vector<TCase> cases = {
      {{0x00, 0x00, 0x00, 0xA2}, 0xA2},
      {{0x00, 0x01, 0x00, 0x00}, 0x10000},
      {{0x00, 0x01, 0x00, 0x01}, std::nullopt}, // past the largest answer read
      {{0x00, 0xFF, 0xFF, 0xFF}, std::nullopt},
      {{0x85, 0x00, 0x00, 0x00}, std::nullopt}, // a NetBIOS session keep-alive, not a message
      {{0x00, 0x00, 0x01}, std::nullopt},
  };
  for (const auto& [header, length] : cases) {
    SCOPED_TRACE(testing::PrintToString(header));
    EXPECT_EQ(DecodeSmb2FrameLength(header), length);
  }
}

// Samba 4.17 smbd (standalone server LABFILES) answering the two requests above, captured in
// the test lab.
TEST(Smb2NtlmTest, DecodesACapturedSambaExchange) {
  const auto negotiate = ReadHexFixture("samba-smb2-negotiate.hex");
  EXPECT_EQ(DecodeSmb2NegotiateResponse(negotiate), 0x0302);
  const auto setup = ReadHexFixture("samba-smb2-session-setup.hex");
  const auto blob = DecodeSmb2SessionSetupBlob(setup);
  ASSERT_TRUE(blob.has_value());
  const auto info = DecodeNtlmChallenge(*blob);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Major, 6);
  EXPECT_EQ(info->Minor, 1);
  EXPECT_EQ(info->Build, 0);
  EXPECT_EQ(info->NetBIOSComputer, "LABFILES");
  EXPECT_EQ(info->NetBIOSDomain, "LABFILES");
  EXPECT_EQ(info->DnsComputer, "vm");
  EXPECT_EQ(info->DnsDomain, "");
  EXPECT_EQ(info->DnsTree, "");
  // The same answer to the other command, or with another status, is no challenge.
  EXPECT_FALSE(DecodeSmb2SessionSetupBlob(negotiate));
  EXPECT_FALSE(DecodeSmb2NegotiateResponse(setup));
  auto failed = setup;
  PutU32(failed, 8, 0xC000006D); // STATUS_LOGON_FAILURE
  EXPECT_FALSE(DecodeSmb2SessionSetupBlob(failed));
}

TEST(Smb2NtlmTest, ChallengeVersionAndNamesRawOrInSpnego) {
  const auto challenge = WindowsLikeChallenge().Build();
  TBytes wrapped = {0xA1, 0x81, 0x00, 0x30, 0x00, 0xA0, 0x03, 0x0A, 0x01, 0x01, 0x04, 0x00};
  wrapped.insert(wrapped.end(), challenge.begin(), challenge.end());
  for (const auto& blob : {challenge, wrapped}) {
    const auto info = DecodeNtlmChallenge(blob);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Major, 10);
    EXPECT_EQ(info->Minor, 0);
    EXPECT_EQ(info->Build, 17763);
    EXPECT_EQ(info->NetBIOSComputer, "FS01");
    EXPECT_EQ(info->NetBIOSDomain, "CORP");
    EXPECT_EQ(info->DnsComputer, "fs01.corp.example");
    EXPECT_EQ(info->DnsDomain, "corp.example");
    EXPECT_EQ(info->DnsTree, "example");
  }
}

TEST(Smb2NtlmTest, ChallengeEdgeCases) {
  // A NEGOTIATE message echoed before the challenge is skipped.
  TBytes echoed = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 1, 0, 0, 0};
  const auto challenge = WindowsLikeChallenge().Build();
  echoed.insert(echoed.end(), challenge.begin(), challenge.end());
  EXPECT_EQ(DecodeNtlmChallenge(echoed)->NetBIOSComputer, "FS01");

  auto noVersion = WindowsLikeChallenge();
  noVersion.Flags &= ~0x02000000U;
  EXPECT_FALSE(DecodeNtlmChallenge(noVersion.Build())) << "no version, nothing to report";

  // Non-ASCII names, a surrogate pair and an unpaired surrogate.
  TChallengeBuilder names;
  names.Add(1, u"S\u00C4TT\u00C9").Add(3, u"a\U0001F600b").Add(4, std::u16string(1, u'\xD800'));
  const auto decoded = DecodeNtlmChallenge(names.Build());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->NetBIOSComputer, "S\xC3\x84TT\xC3\x89");
  EXPECT_EQ(decoded->DnsComputer, "a\xF0\x9F\x98\x80"
                                  "b");
  EXPECT_EQ(decoded->DnsDomain, "\xEF\xBF\xBD");

  // Without the end-of-list pair the names are still read to the end of the target info.
  auto unterminated = WindowsLikeChallenge();
  unterminated.EndOfList = false;
  EXPECT_EQ(DecodeNtlmChallenge(unterminated.Build())->DnsTree, "example");

  // Pairs after the end of the list are not read.
  TChallengeBuilder afterEnd;
  afterEnd.Add(1, u"FIRST").Add(0, u"").Add(2, u"LATER");
  EXPECT_EQ(DecodeNtlmChallenge(afterEnd.Build())->NetBIOSDomain, "");
}

TEST(Smb2NtlmTest, HostileChallengesAreRejectedOrCut) {
  const auto good = WindowsLikeChallenge().Build();
  // Every cut of the message: a cut inside the fixed part or the declared target information
  // gives nothing; no cut reads past the end.
  const std::size_t infoEnd = 56 + (good[40] | (good[41] << 8));
  for (std::size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    const auto info = DecodeNtlmChallenge(std::span(good.data(), size));
    EXPECT_EQ(info.has_value(), size >= infoEnd);
  }

  auto offsetPastEnd = good;
  PutU32(offsetPastEnd, 44, 0xFFFFFFF0);
  EXPECT_FALSE(DecodeNtlmChallenge(offsetPastEnd));

  auto lengthPastEnd = good;
  PutU16(lengthPastEnd, 40, 0xFFFF);
  EXPECT_FALSE(DecodeNtlmChallenge(lengthPastEnd));

  // A pair whose length runs past the target information ends the list; what came before it
  // stays.
  TChallengeBuilder overrun;
  overrun.Add(2, u"CORP").Add(1, u"FS01");
  auto bytes = overrun.Build();
  PutU16(bytes, 56 + 4 + 8 + 2, 0x7FFF);
  const auto info = DecodeNtlmChallenge(bytes);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->NetBIOSDomain, "CORP");
  EXPECT_EQ(info->NetBIOSComputer, "");
}

TEST(Smb2NtlmTest, HostileSessionSetupAnswers) {
  const auto setup = ReadHexFixture("samba-smb2-session-setup.hex");
  struct TCase {
    const char* Name;
    std::size_t At;
    std::uint16_t Value;
  };
  const std::vector<TCase> cases = {
      {"blob offset past the end", 64 + 4, 0xFFFF},
      {"blob length past the end", 64 + 6, 0x0200},
      {"blob offset inside the header", 64 + 4, 0x0010},
      {"wrong structure size", 64, 0x0011},
      {"a request, not a response", 16, 0x0000},
  };
  for (const auto& [name, at, value] : cases) {
    SCOPED_TRACE(name);
    auto bytes = setup;
    PutU16(bytes, at, value);
    EXPECT_FALSE(DecodeSmb2SessionSetupBlob(bytes));
  }
  for (std::size_t size = 0; size < 64 + 8; ++size)
    EXPECT_FALSE(DecodeSmb2SessionSetupBlob(std::span(setup.data(), size))) << size;
  const auto negotiate = ReadHexFixture("samba-smb2-negotiate.hex");
  for (std::size_t size = 0; size < 64 + 6; ++size)
    EXPECT_FALSE(DecodeSmb2NegotiateResponse(std::span(negotiate.data(), size))) << size;
}

} // namespace
} // namespace ostrel::probes
