#include "core/settings/LayoutManagerRC4Cipherer.h"

#include "core/settings/HexText.h"
#include "core/settings/Rc4.h"
#include "core/settings/SecretText.h"
#include "core/settings/Sha1.h"

#include <algorithm>

namespace ostrel::settings {
namespace {

constexpr std::size_t kKeyBytes = 5;   // 40-bit key: the provider's default RC4 key length
constexpr std::size_t kSaltBytes = 11; // zero salt the provider appends to a 40-bit key

std::string CryptBytes(std::string_view input, std::string_view key) {
  TRc4 cipher(TLayoutManagerRC4Cipherer::DeriveKey(key));
  std::string output;
  output.reserve(input.size());
  for (std::size_t offset = 0; offset < input.size();
       offset += TLayoutManagerRC4Cipherer::kBlockSize) {
    std::string block(input.substr(offset, TLayoutManagerRC4Cipherer::kBlockSize));
    cipher.Apply(block);
    output += block;
  }
  return output;
}

} // namespace

std::string TLayoutManagerRC4Cipherer::DeriveKey(std::string_view key) {
  const TSha1Digest digest = TSha1::Digest(SecretKeyBytes(key));
  std::string rc4Key(kKeyBytes + kSaltBytes, '\0');
  std::copy_n(digest.begin(), kKeyBytes, rc4Key.begin());
  return rc4Key;
}

std::string TLayoutManagerRC4Cipherer::EncryptText(std::string_view text, std::string_view key) {
  if (text.empty()) {
    return {};
  }
  return BytesToHex(CryptBytes(SecretTextToBytes(text), key));
}

std::string TLayoutManagerRC4Cipherer::DecryptText(std::string_view text, std::string_view key) {
  const auto bytes = HexToBytes(text);
  if (!bytes || bytes->empty()) {
    return {};
  }
  return SecretBytesToText(CryptBytes(*bytes, key));
}

} // namespace ostrel::settings
