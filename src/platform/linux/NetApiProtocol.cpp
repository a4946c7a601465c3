#include "platform/linux/NetApiProtocol.h"

#include "core/text/BoundedJson.h"

namespace ostrel::platform::linux_os {

std::optional<std::string> EncodeHelperFrame(const nlohmann::json& message) {
  std::string body;
  try {
    body = message.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (body.size() > kMaxHelperFrame)
    return std::nullopt;
  const auto length = static_cast<std::uint32_t>(body.size());
  std::string frame = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                       static_cast<char>(length >> 8), static_cast<char>(length)};
  return frame + body;
}

std::optional<std::size_t>
DecodeHelperFrameLength(std::span<const std::uint8_t, kHelperFrameHeaderSize> header) {
  const std::size_t length = (static_cast<std::size_t>(header[0]) << 24) |
                             (static_cast<std::size_t>(header[1]) << 16) |
                             (static_cast<std::size_t>(header[2]) << 8) | header[3];
  if (length > kMaxHelperFrame)
    return std::nullopt;
  return length;
}

std::optional<nlohmann::json> DecodeHelperMessage(std::string_view body) {
  auto message = text::ParseBoundedJson(body);
  if (message.is_discarded() || !message.is_object())
    return std::nullopt;
  return message;
}

} // namespace ostrel::platform::linux_os
