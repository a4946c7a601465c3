// Enciphered settings values (hexadecimal cipher text) with both cipherers, and the property that
// every text comes back exactly, whatever the key's code page can encode.
#include "FuzzSupport.h"
#include "core/settings/HexText.h"
#include "core/settings/LayoutManagerCipherer.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/settings/SecretText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::string_view input = fuzz::AsText(data, size);
  const std::size_t split = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % input.size();
  const std::string_view key = input.substr(0, split);
  const std::string_view text = input.substr(split);

  if (const auto bytes = settings::HexToBytes(text))
    fuzz::Check(settings::HexToBytes(settings::BytesToHex(*bytes)) == bytes, "hex round trip");
  (void)settings::SecretBytesToText(text);

  settings::TLayoutManagerCipherer xorCipherer;
  settings::TLayoutManagerRC4Cipherer rc4;
  for (settings::ILayoutManagerCipherer* cipherer :
       {static_cast<settings::ILayoutManagerCipherer*>(&xorCipherer),
        static_cast<settings::ILayoutManagerCipherer*>(&rc4)}) {
    (void)cipherer->DecryptText(text, key); // stored text from the file
    const std::string stored = cipherer->EncryptText(text, key);
    fuzz::Check(cipherer->DecryptText(stored, key) == std::string(text),
                "every value comes back exactly");
  }
  return 0;
}
