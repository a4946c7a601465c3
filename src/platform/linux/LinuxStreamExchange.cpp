#include "platform/linux/LinuxStreamExchange.h"

#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/PollWait.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ostrel::platform::linux_os {

namespace {

std::string EndpointText(const std::string& host, std::uint16_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// A connected non-blocking socket; an invalid one with the reason in error.
TFileDescriptor Connect(const std::string& host, std::uint16_t port, const TDeadline& deadline,
                        std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
      status != 0) {
    error = "cannot resolve " + host + ": " + ::gai_strerror(status);
    return {};
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
  error = "cannot connect to " + EndpointText(host, port);
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    TFileDescriptor socket(::socket(address->ai_family,
                                    address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                    address->ai_protocol));
    if (!socket.IsValid())
      continue;
    if (::connect(socket.Get(), address->ai_addr, address->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        error = "cannot connect to " + EndpointText(host, port) + ": " + std::strerror(errno);
        continue;
      }
      if (!WaitForDescriptor(socket.Get(), POLLOUT, deadline)) {
        error = "no connection to " + EndpointText(host, port) + " in time";
        continue;
      }
      int status = 0;
      socklen_t length = sizeof status;
      if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &status, &length) != 0 || status != 0) {
        error = "cannot connect to " + EndpointText(host, port) + ": " + std::strerror(status);
        continue;
      }
    }
    error.clear();
    return socket;
  }
  return {};
}

} // namespace

os::TStreamExchangeAnswer TLinuxStreamExchange::Exchange(const std::string& host,
                                                         std::uint16_t port,
                                                         const std::string& request,
                                                         const os::TStreamExchangeLimits& limits) {
  os::TStreamExchangeAnswer answer;
  const TFileDescriptor socket =
      Connect(host, port, TDeadline(limits.ConnectTimeout), answer.Error);
  if (!socket.IsValid())
    return answer;
  const int fd = socket.Get();
  const TDeadline deadline(limits.ReadTimeout);

  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t count = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitForDescriptor(fd, POLLOUT, deadline)) {
        answer.Error = "the request could not be sent in time";
        return answer;
      }
    } else {
      answer.Error = std::string("the request could not be sent: ") + std::strerror(errno);
      return answer;
    }
  }

  char buffer[16384];
  while (true) {
    if (!WaitForDescriptor(fd, POLLIN, deadline)) {
      answer.Error = "the answer did not end in time";
      return answer;
    }
    const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
    if (count == 0)
      break;
    if (count < 0) {
      if (errno == EAGAIN || errno == EINTR)
        continue;
      answer.Error = std::string("the answer broke off: ") + std::strerror(errno);
      return answer;
    }
    const std::size_t room = limits.MaxBytes - answer.Bytes.size();
    answer.Bytes.append(buffer, std::min(room, static_cast<std::size_t>(count)));
    if (static_cast<std::size_t>(count) > room) {
      answer.Truncated = true;
      answer.Error = "the answer is longer than " + std::to_string(limits.MaxBytes) +
                     " bytes and was cut there";
      answer.Ok = true;
      return answer;
    }
  }
  answer.Ok = true;
  return answer;
}

} // namespace ostrel::platform::linux_os
