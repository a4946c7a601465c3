#include "core/lookup/WhoisClient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrel::lookup {

namespace {

using TClock = std::chrono::steady_clock;

class TSocket {
public:
  explicit TSocket(int fd) : FFd(fd) {}
  ~TSocket() {
    if (FFd >= 0)
      ::close(FFd);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  [[nodiscard]] int Fd() const { return FFd; }
  int Release() { return std::exchange(FFd, -1); }

private:
  int FFd;
};

int RemainingMs(TClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for events on fd until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, TClock::time_point deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, RemainingMs(deadline));
    if (ready > 0)
      return true;
    if (ready == 0 || errno != EINTR)
      return false;
  }
}

// A connected non-blocking socket, or -1 with the reason in error.
int Connect(const TWhoisEndpoint& server, TClock::time_point deadline, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(server.Port);
  if (const int status = ::getaddrinfo(server.Host.c_str(), port.c_str(), &hints, &found);
      status != 0) {
    error = "cannot resolve " + server.Host + ": " + ::gai_strerror(status);
    return -1;
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
  error = "cannot connect to " + WhoisEndpointText(server);
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address->ai_protocol);
    if (fd < 0)
      continue;
    TSocket socket(fd);
    if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
      if (errno != EINPROGRESS)
        continue;
      if (!WaitFor(fd, POLLOUT, deadline)) {
        error = "no connection to " + WhoisEndpointText(server) + " in time";
        continue;
      }
      int status = 0;
      socklen_t length = sizeof status;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &length) != 0 || status != 0) {
        error = "cannot connect to " + WhoisEndpointText(server) + ": " + std::strerror(status);
        continue;
      }
    }
    return socket.Release();
  }
  return -1;
}

} // namespace

TWhoisAnswer QueryWhois(const TWhoisEndpoint& server, const std::string& query,
                        const TWhoisLimits& limits) {
  TWhoisAnswer answer;
  const int fd = Connect(server, TClock::now() + limits.ConnectTimeout, answer.Error);
  if (fd < 0)
    return answer;
  TSocket socket(fd);
  const auto deadline = TClock::now() + limits.ReadTimeout;

  const std::string line = query + "\r\n";
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t count = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(fd, POLLOUT, deadline)) {
        answer.Error = "the query could not be sent in time";
        return answer;
      }
    } else {
      answer.Error = std::string("the query could not be sent: ") + std::strerror(errno);
      return answer;
    }
  }

  char buffer[16384];
  while (true) {
    if (!WaitFor(fd, POLLIN, deadline)) {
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

} // namespace ostrel::lookup
