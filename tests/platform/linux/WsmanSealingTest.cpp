#include "platform/linux/wsman/WsmanSealing.h"

#include "core/os/Wmi.h"

#include <gtest/gtest.h>

namespace ostrel::platform::linux_os {
namespace {

const std::string kType = SealedContentType(kSpnegoEncrypted, false);

// A body framed by hand as the service sends it, from its parts' texts.
std::string Framed(const std::string& length, const std::string& prefix, const std::string& rest) {
  return "--Encrypted Boundary\r\n\tContent-Type: application/HTTP-SPNEGO-session-encrypted\r\n"
         "\tOriginalContent: type=application/soap+xml;charset=UTF-8;Length=" +
         length + "\r\n--Encrypted Boundary\r\n\tContent-Type: application/octet-stream\r\n" +
         prefix + rest + "--Encrypted Boundary--\r\n";
}

std::string Plain(std::string body) {
  const std::string stream = "application/octet-stream";
  return body.replace(body.find(stream), stream.size(), "text/plain");
}

TEST(WsmanSealingTest, BodyIsFramedAsTheServiceExpectsAndReadsBack) {
  // A header of 16 bytes (as NTLM's signature) and sealed bytes that hold the boundary's text
  // and zero bytes, which must not end the part early.
  TSealedPart part{31, std::string("SIGNATURE\0--Encr", 16),
                   std::string("\r\n--Encrypted Boundary\r\n\0xyz", 29) + "ab"};
  const std::string body = BuildSealedBody(kSpnegoEncrypted, {part});
  EXPECT_EQ(body, Framed("31", std::string("\x10\0\0\0", 4), part.Header + part.Sealed));
  EXPECT_EQ(kType, "multipart/encrypted;protocol=\"application/HTTP-SPNEGO-session-encrypted\";"
                   "boundary=\"Encrypted Boundary\"");

  const auto parts = ParseSealedBody(kType, body, 1000);
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(parts[0].OriginalLength, 31U);
  EXPECT_EQ(parts[0].Header, part.Header);
  EXPECT_EQ(parts[0].Sealed, part.Sealed);
}

TEST(WsmanSealingTest, SeveralChunksReadInOrder) {
  const std::vector<TSealedPart> chunks{{3, "h1", "abc"}, {2, "header-two", "de"}, {0, "", ""}};
  const std::string type = SealedContentType(kKerberosEncrypted, true);
  EXPECT_TRUE(type.starts_with("multipart/x-multi-encrypted;"));
  const auto parts = ParseSealedBody(type, BuildSealedBody(kKerberosEncrypted, chunks), 100);
  ASSERT_EQ(parts.size(), 3U);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].Header, chunks[i].Header);
    EXPECT_EQ(parts[i].Sealed, chunks[i].Sealed);
    EXPECT_EQ(parts[i].OriginalLength, chunks[i].OriginalLength);
  }
}

TEST(WsmanSealingTest, MalformedBodiesAreErrorsThatSayWhy) {
  const std::string four("\x04\0\0\0", 4);
  const struct {
    std::string Type;
    std::string Body;
    std::string Error;
  } cases[] = {
      {"application/soap+xml", Framed("4", four, "SIGNdata"), "content type"},
      {"multipart/encrypted;protocol=\"application/HTTP-CredSSP-session-encrypted\"",
       Framed("4", four, "SIGNdata"), "content type"},
      {kType, "", "boundary is missing"},
      {kType, "--Encrypted Boundary--\r\n", "no sealed part"},
      {kType, Framed("x", four, "SIGNdata"), "no original length"},
      {kType, Framed("4", std::string("\xff\0\0\0", 4), "SIGNdata"), "signature length 255"},
      {kType, Framed("40", four, "SIGNdata"), "shorter than its original length"},
      {kType, Framed("99999", four, "SIGNdata"), "more than 1000 bytes"},
      {kType, Framed("4", four, "SIGNdata").substr(0, 223), "no closing boundary"},
      {kType, Plain(Framed("4", four, "SIGNdata")), "not an octet stream"},
  };
  for (const auto& item : cases) {
    try {
      (void)ParseSealedBody(item.Type, item.Body, 1000);
      ADD_FAILURE() << "no error for: " << item.Error;
    } catch (const os::EWmiError& error) {
      EXPECT_NE(std::string(error.what()).find(item.Error), std::string::npos) << error.what();
    }
  }
}

TEST(WsmanSealingTest, Base64RoundTripsAndRefusesOtherText) {
  const std::string bytes("\0\xff\x10NTLMSSP\0\x01", 12);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const auto encoded = Base64Encode(bytes.substr(0, length));
    EXPECT_EQ(Base64Decode(encoded), bytes.substr(0, length)) << encoded;
  }
  EXPECT_EQ(Base64Encode("NTLMSSP"), "TlRMTVNTUA==");
  for (const char* bad : {"TlRMTVNTUA=", "TlRM TVNT", "TlR=TVNT", "TlRMTVNTUA=A", "****"})
    EXPECT_FALSE(Base64Decode(bad)) << bad;
}

} // namespace
} // namespace ostrel::platform::linux_os
