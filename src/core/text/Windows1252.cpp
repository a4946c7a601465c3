#include "core/text/Windows1252.h"

#include "core/text/Utf8.h"

#include <array>
#include <cstddef>

namespace ostrel::text {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Unicode (Latin-1).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The byte for `character`, or -1 when the code page has none.
int EncodeChar(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
    return static_cast<int>(character);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == character)
      return static_cast<int>(0x80 + i);
  }
  return -1;
}

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else if (byte < 0xA0) {
      AppendUtf8(out, kHighControls[static_cast<std::size_t>(byte - 0x80)]);
    } else {
      AppendUtf8(out, byte);
    }
  }
  return out;
}

TWindows1252Text Utf8ToWindows1252(std::string_view utf8, char replacement) {
  TWindows1252Text result;
  result.Text.reserve(utf8.size());
  std::size_t position = 0;
  while (position < utf8.size()) {
    const auto character = NextUtf8Char(utf8, position);
    const int byte = character ? EncodeChar(*character) : -1;
    if (byte < 0) {
      result.Text.push_back(replacement);
      result.Unmappable.push_back(character.value_or(kReplacementCharacter));
    } else {
      result.Text.push_back(static_cast<char>(byte));
    }
  }
  return result;
}

} // namespace ostrel::text
