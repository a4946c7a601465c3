#include "core/settings/Rc4.h"

#include <stdexcept>
#include <utility>

namespace ostrel::settings {

TRc4::TRc4(std::string_view key) {
  if (key.empty() || key.size() > 256) {
    throw std::invalid_argument("RC4 key must hold 1 to 256 bytes");
  }
  for (std::size_t i = 0; i < FState.size(); ++i) {
    FState[i] = static_cast<std::uint8_t>(i);
  }
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < FState.size(); ++i) {
    j = static_cast<std::uint8_t>(j + FState[i] + static_cast<std::uint8_t>(key[i % key.size()]));
    std::swap(FState[i], FState[j]);
  }
}

void TRc4::Apply(std::string& bytes) {
  for (char& c : bytes) {
    FI = static_cast<std::uint8_t>(FI + 1);
    FJ = static_cast<std::uint8_t>(FJ + FState[FI]);
    std::swap(FState[FI], FState[FJ]);
    const std::uint8_t k = FState[static_cast<std::uint8_t>(FState[FI] + FState[FJ])];
    c = static_cast<char>(static_cast<std::uint8_t>(c) ^ k);
  }
}

} // namespace ostrel::settings
