#pragma once

#include "platform/linux/Deadline.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace ostrel::platform::linux_os {

// Waits until the descriptor is ready for `events` (POLLIN, POLLOUT); false once the deadline
// has passed first. A hang-up or error counts as ready: the read or write that follows tells.
inline bool WaitForDescriptor(int fd, short events, const TDeadline& deadline) {
  for (;;) {
    pollfd waiter{fd, events, 0};
    const int ready = ::poll(&waiter, 1, deadline.RemainingMs());
    // poll() may wake a fraction of a millisecond before the deadline: wait out the rest.
    if ((ready < 0 && errno == EINTR) || (ready == 0 && !deadline.Passed()))
      continue;
    return ready == 1;
  }
}

// Reads exactly `size` bytes (from a pipe or a socket); false at end of file, on an error or
// once the deadline has passed first.
inline bool ReadFully(int fd, void* data, std::size_t size, const TDeadline& deadline) {
  auto* bytes = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    if (!WaitForDescriptor(fd, POLLIN, deadline))
      return false;
    const auto count = ::read(fd, bytes + done, size - done);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (count <= 0)
      return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

} // namespace ostrel::platform::linux_os
