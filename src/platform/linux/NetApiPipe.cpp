#include "platform/linux/NetApiPipe.h"

#include "platform/linux/NetApiProtocol.h"
#include "platform/linux/PollWait.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace ostrel::platform::linux_os {

bool WriteHelperMessage(int fd, const nlohmann::json& message, const TDeadline& deadline) {
  const auto frame = EncodeHelperFrame(message);
  if (!frame)
    return false;
  std::size_t done = 0;
  while (done < frame->size()) {
    if (!WaitForDescriptor(fd, POLLOUT, deadline))
      return false;
    const auto count = ::write(fd, frame->data() + done, frame->size() - done);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (count <= 0)
      return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

std::optional<nlohmann::json> ReadHelperMessage(int fd, const TDeadline& deadline) {
  std::array<std::uint8_t, kHelperFrameHeaderSize> header{};
  if (!ReadFully(fd, header.data(), header.size(), deadline))
    return std::nullopt;
  const auto length = DecodeHelperFrameLength(header);
  if (!length)
    return std::nullopt;
  std::string body(*length, '\0');
  if (!ReadFully(fd, body.data(), body.size(), deadline))
    return std::nullopt;
  return DecodeHelperMessage(body);
}

} // namespace ostrel::platform::linux_os
