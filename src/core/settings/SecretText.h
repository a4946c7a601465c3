#pragma once

#include <string>
#include <string_view>

namespace ostrel::settings {

// The bytes the cipherers encipher for a text (UTF-8). The Windows version of the settings file
// holds protected values in Windows-1252, so a text that fits that code page is stored so. A text
// with a character Windows-1252 lacks (Cyrillic, CJK, emoji...) is not cut down to "?": it is
// stored as its UTF-8 bytes behind a UTF-8 byte-order mark (EF BB BF), which no Windows-1252 text
// of ours starts with (one that would is stored the UTF-8 way too). The Windows version shows such
// a value garbled; this program reads every value back exactly.
[[nodiscard]] std::string SecretTextToBytes(std::string_view text);
[[nodiscard]] std::string SecretBytesToText(std::string_view bytes);

// The bytes of a key text that the key derivation hashes: Windows-1252 where the key fits it (as
// the Windows version hashes it), else its UTF-8 bytes, so that two keys that differ only in
// characters Windows-1252 lacks do not become the same key.
[[nodiscard]] std::string SecretKeyBytes(std::string_view key);

} // namespace ostrel::settings
