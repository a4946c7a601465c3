#pragma once

#include "core/settings/LayoutManagerCipherer.h"

#include <string>
#include <string_view>

namespace ostrel::settings {

// The cipherer the program installs for its protected values: RC4 over the Windows-1252 form of
// the text (a text Windows-1252 cannot hold: its UTF-8 form behind a byte-order mark, see
// SecretText.h), under a key derived from the SHA-1 digest of the Windows-1252 key text the way the
// default Windows RSA provider derives an RC4 key with flags 0 (40 bits of digest followed by 88
// bits of zero salt), processed in 512-byte blocks, written as upper-case hexadecimal. Stateless,
// so calls from several threads need no lock.
class TLayoutManagerRC4Cipherer : public ILayoutManagerCipherer {
public:
  static constexpr std::size_t kBlockSize = 512;

  [[nodiscard]] std::string EncryptText(std::string_view text, std::string_view key) override;
  [[nodiscard]] std::string DecryptText(std::string_view text, std::string_view key) override;

  // The RC4 key bytes that a key text gives.
  [[nodiscard]] static std::string DeriveKey(std::string_view key);
};

// The name this cipherer has on the Windows side of the settings file's history.
using TLayoutManagerWinCryptCipherer = TLayoutManagerRC4Cipherer;

} // namespace ostrel::settings
