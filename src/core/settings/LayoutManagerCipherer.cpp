#include "core/settings/LayoutManagerCipherer.h"

#include "core/settings/HexText.h"
#include "core/settings/SecretText.h"

namespace ostrel::settings {
namespace {

void XorWithKey(std::string& bytes, std::string_view key) {
  if (key.empty()) {
    return;
  }
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    bytes[k] = static_cast<char>(static_cast<unsigned char>(bytes[k]) ^
                                 static_cast<unsigned char>(key[(k + 1) % key.size()]));
  }
}

} // namespace

std::string TLayoutManagerCipherer::EncryptText(std::string_view text, std::string_view key) {
  if (text.empty()) {
    return {};
  }
  std::string bytes = SecretTextToBytes(text);
  XorWithKey(bytes, SecretKeyBytes(key));
  return BytesToHex(bytes);
}

std::string TLayoutManagerCipherer::DecryptText(std::string_view text, std::string_view key) {
  auto bytes = HexToBytes(text);
  if (!bytes || bytes->empty()) {
    return {};
  }
  XorWithKey(*bytes, SecretKeyBytes(key));
  // Read back through the same encoding that EncryptText wrote with, so that characters such
  // as the euro sign (and those Windows-1252 lacks) survive the round trip.
  return SecretBytesToText(*bytes);
}

} // namespace ostrel::settings
