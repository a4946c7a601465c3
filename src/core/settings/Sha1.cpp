#include "core/settings/Sha1.h"

#include <bit>

namespace ostrel::settings {

void TSha1::ProcessBlock(const std::uint8_t* block) {
  std::array<std::uint32_t, 80> w{};
  for (std::size_t i = 0; i < 16; ++i) {
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (std::size_t i = 16; i < 80; ++i) {
    w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  }
  auto [a, b, c, d, e] = FState;
  for (std::size_t i = 0; i < 80; ++i) {
    std::uint32_t f = 0;
    std::uint32_t k = 0;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999U;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1U;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCU;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6U;
    }
    const std::uint32_t temp = std::rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = temp;
  }
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
  FState[4] += e;
}

void TSha1::Update(std::string_view bytes) {
  FLength += bytes.size();
  for (const char c : bytes) {
    FBuffer[FBuffered++] = static_cast<std::uint8_t>(c);
    if (FBuffered == FBuffer.size()) {
      ProcessBlock(FBuffer.data());
      FBuffered = 0;
    }
  }
}

TSha1Digest TSha1::Final() {
  const std::uint64_t bitLength = FLength * 8;
  FBuffer[FBuffered++] = 0x80;
  if (FBuffered > 56) {
    while (FBuffered < 64) {
      FBuffer[FBuffered++] = 0;
    }
    ProcessBlock(FBuffer.data());
    FBuffered = 0;
  }
  while (FBuffered < 56) {
    FBuffer[FBuffered++] = 0;
  }
  for (int i = 7; i >= 0; --i) {
    FBuffer[FBuffered++] = static_cast<std::uint8_t>(bitLength >> (8 * i));
  }
  ProcessBlock(FBuffer.data());
  TSha1Digest digest{};
  for (std::size_t i = 0; i < 5; ++i) {
    for (std::size_t k = 0; k < 4; ++k) {
      digest[4 * i + k] = static_cast<std::uint8_t>(FState[i] >> (24 - 8 * k));
    }
  }
  *this = TSha1{};
  return digest;
}

TSha1Digest TSha1::Digest(std::string_view bytes) {
  TSha1 sha;
  sha.Update(bytes);
  return sha.Final();
}

} // namespace ostrel::settings
