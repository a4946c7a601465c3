#include "core/settings/SecretText.h"

#include "core/text/Windows1252.h"

namespace ostrel::settings {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

} // namespace

std::string SecretTextToBytes(std::string_view text) {
  text::TWindows1252Text ansi = text::Utf8ToWindows1252(text);
  if (ansi.IsLossless() && !std::string_view(ansi.Text).starts_with(kUtf8Mark)) {
    return std::move(ansi.Text);
  }
  return std::string(kUtf8Mark) + std::string(text);
}

std::string SecretBytesToText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) {
    return std::string(bytes.substr(kUtf8Mark.size()));
  }
  return text::Windows1252ToUtf8(bytes);
}

std::string SecretKeyBytes(std::string_view key) {
  text::TWindows1252Text ansi = text::Utf8ToWindows1252(key);
  return ansi.IsLossless() ? std::move(ansi.Text) : std::string(key);
}

} // namespace ostrel::settings
