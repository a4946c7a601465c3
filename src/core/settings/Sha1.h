#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ostrel::settings {

using TSha1Digest = std::array<std::uint8_t, 20>;

// SHA-1 (FIPS 180-4). Used only to derive the settings cipher key from its key text, where the
// digest must match what other SHA-1 implementations give for the same bytes.
class TSha1 {
public:
  void Update(std::string_view bytes);
  [[nodiscard]] TSha1Digest Final();

  [[nodiscard]] static TSha1Digest Digest(std::string_view bytes);

private:
  void ProcessBlock(const std::uint8_t* block);

  std::array<std::uint32_t, 5> FState = {0x67452301U, 0xEFCDAB89U, 0x98BADCFEU, 0x10325476U,
                                         0xC3D2E1F0U};
  std::array<std::uint8_t, 64> FBuffer{};
  std::size_t FBuffered = 0;
  std::uint64_t FLength = 0; // bytes hashed so far
};

} // namespace ostrel::settings
