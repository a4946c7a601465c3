#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::settings {

// RC4 stream cipher. It protects nothing against a determined reader: it exists only so that
// settings files keep the enciphered form other installations write and read.
class TRc4 {
public:
  // The key must hold 1 to 256 bytes.
  explicit TRc4(std::string_view key);

  // Enciphers or deciphers in place; successive calls continue the key stream.
  void Apply(std::string& bytes);

private:
  std::array<std::uint8_t, 256> FState{};
  std::uint8_t FI = 0;
  std::uint8_t FJ = 0;
};

} // namespace ostrel::settings
