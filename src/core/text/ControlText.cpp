#include "core/text/ControlText.h"

#include "core/text/Utf8.h"

namespace ostrel::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsControl(char32_t character) {
  return character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0);
}

} // namespace

std::string DecodeUtf8OrLatin1(std::string_view bytes) {
  if (IsValidUtf8(bytes))
    return std::string(bytes);
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  for (const char byte : bytes)
    AppendUtf8(text, static_cast<unsigned char>(byte));
  return text;
}

std::string NeutraliseControlChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const auto character = NextUtf8Char(text, position);
    if (!character) {
      AppendUtf8(out, kReplacement);
    } else if (*character == '\r') {
      out += '\n';
      if (position < text.size() && text[position] == '\n')
        ++position;
    } else if (*character == '\n' || *character == '\t') {
      out += static_cast<char>(*character);
    } else if (IsControl(*character)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, *character);
    }
  }
  return out;
}

} // namespace ostrel::text
