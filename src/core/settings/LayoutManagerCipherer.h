#pragma once

#include <string>
#include <string_view>

namespace ostrel::settings {

// Turns a settings value into the text stored for it and back. Texts are UTF-8. Neither call
// raises: a failure gives the empty text.
class ILayoutManagerCipherer {
public:
  virtual ~ILayoutManagerCipherer() = default;
  [[nodiscard]] virtual std::string EncryptText(std::string_view text, std::string_view key) = 0;
  [[nodiscard]] virtual std::string DecryptText(std::string_view text, std::string_view key) = 0;
};

// Built-in fallback: byte k of the text's bytes (SecretTextToBytes: Windows-1252, or marked UTF-8
// for a text Windows-1252 cannot hold) is XORed with key byte (k + 1) mod key length, written as
// upper-case hexadecimal. Obfuscation only; the program installs TLayoutManagerRC4Cipherer.
class TLayoutManagerCipherer : public ILayoutManagerCipherer {
public:
  [[nodiscard]] std::string EncryptText(std::string_view text, std::string_view key) override;
  [[nodiscard]] std::string DecryptText(std::string_view text, std::string_view key) override;
};

} // namespace ostrel::settings
