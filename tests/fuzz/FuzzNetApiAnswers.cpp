// The network-management helper's pipe protocol as the main process reads it: frame headers and
// message bodies (bounded JSON objects). Nothing the helper sends may crash the reader, and
// every accepted message is an object that encodes again.
#include "FuzzSupport.h"
#include "core/text/BoundedJson.h"
#include "platform/linux/NetApiProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  if (size >= platform::linux_os::kHelperFrameHeaderSize) {
    const std::span<const std::uint8_t, platform::linux_os::kHelperFrameHeaderSize> header(
        data, platform::linux_os::kHelperFrameHeaderSize);
    if (const auto length = platform::linux_os::DecodeHelperFrameLength(header))
      fuzz::Check(*length <= platform::linux_os::kMaxHelperFrame, "a frame within the limit");
  }
  const auto message = platform::linux_os::DecodeHelperMessage(fuzz::AsText(data, size));
  if (message) {
    fuzz::Check(message->is_object(), "a message is an object");
    (void)platform::linux_os::EncodeHelperFrame(*message);
  }
  const auto parsed = text::ParseBoundedJson(fuzz::AsText(data, size));
  if (!parsed.is_discarded())
    (void)parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
