#include "platform/linux/LinuxTcpConnector.h"

#include "core/net/IPv4.h"
#include "core/probes/PortWaits.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace ostrel::platform::linux_os {

namespace {

using TClock = std::chrono::steady_clock;

// How often a wait looks at the cancel flag.
constexpr auto kCancelSlice = std::chrono::milliseconds(100);

sockaddr_in MakeTarget(net::TIPv4 address, std::uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = net::HostToNetIPv4(address.Value);
  return target;
}

int StartConnect(const TFileDescriptor& socket, const sockaddr_in& target) {
  return ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

// True when the connect the socket waited for was established.
bool Established(const TFileDescriptor& socket) {
  int error = 0;
  socklen_t length = sizeof error;
  return ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

void Finish(TFileDescriptor& socket) {
  ::shutdown(socket.Get(), SHUT_RDWR);
  socket.Reset();
}

// One connect of ConnectAll still waiting for its answer.
struct TAttempt {
  std::size_t Index = 0;
  TFileDescriptor Socket;
  TClock::time_point Start;
  TClock::time_point End;
};

// Milliseconds for poll() until the earliest end, rounded up so that no wait ends early.
int WaitMs(const std::vector<TAttempt>& attempts, bool cancellable) {
  const auto now = TClock::now();
  auto end = attempts.front().End;
  for (const auto& attempt : attempts)
    end = std::min(end, attempt.End);
  if (cancellable)
    end = std::min(end, now + kCancelSlice);
  if (end <= now)
    return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
  return static_cast<int>(left);
}

} // namespace

TFileDescriptor OpenTcpConnection(net::TIPv4 address, std::uint16_t port,
                                  const TDeadline& deadline) {
  TFileDescriptor socket(
      ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
  if (!socket.IsValid())
    return socket;
  if (StartConnect(socket, MakeTarget(address, port)) == 0)
    return socket;
  if (errno != EINPROGRESS)
    return {};
  for (;;) {
    pollfd waiter{socket.Get(), POLLOUT, 0};
    const int ready = ::poll(&waiter, 1, deadline.RemainingMs());
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 1 && Established(socket))
      return socket;
    return {};
  }
}

bool TLinuxTcpConnector::Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds) {
  const bool blocking = timeoutSeconds == -1;
  if (!blocking && timeoutSeconds < 0)
    return false;
  if (!blocking) {
    auto socket = OpenTcpConnection(address, port, TDeadline{std::chrono::seconds(timeoutSeconds)});
    const bool open = socket.IsValid();
    if (open)
      Finish(socket);
    return open;
  }
  TFileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
  if (!socket.IsValid())
    return false;
  const bool open = StartConnect(socket, MakeTarget(address, port)) == 0;
  Finish(socket);
  return open;
}

std::vector<bool> TLinuxTcpConnector::ConnectAll(net::TIPv4 address,
                                                 const std::vector<std::uint16_t>& ports,
                                                 int timeoutSeconds,
                                                 const std::atomic<std::int64_t>* cancel) {
  return Run(address, ports, timeoutSeconds, -1, false, kMaxInFlight, cancel);
}

std::vector<bool> TLinuxTcpConnector::ProbePorts(net::TIPv4 address,
                                                 const std::vector<std::uint16_t>& ports,
                                                 const os::TPortProbe& probe,
                                                 const std::atomic<std::int64_t>* cancel) {
  const std::size_t inFlight =
      probe.MaxInFlight == 0 ? kMaxInFlight : std::min(probe.MaxInFlight, kMaxInFlight);
  return Run(address, ports, probe.TimeoutSeconds, probe.RoundTripMs, true, inFlight, cancel);
}

std::vector<bool> TLinuxTcpConnector::Run(net::TIPv4 address,
                                          const std::vector<std::uint16_t>& ports,
                                          int timeoutSeconds, std::int64_t roundTripMs, bool learn,
                                          std::size_t maxInFlight,
                                          const std::atomic<std::int64_t>* cancel) {
  std::vector<bool> open(ports.size(), false);
  if (timeoutSeconds < 0)
    return open;
  const auto ceiling = std::chrono::milliseconds(std::chrono::seconds(timeoutSeconds));
  auto wait = learn ? probes::ConnectWait(roundTripMs, ceiling) : ceiling;
  const auto cancelled = [cancel] { return cancel != nullptr && cancel->load() != 0; };
  std::vector<TAttempt> attempts;
  std::vector<pollfd> waiters;
  std::size_t next = 0;
  for (;;) {
    while (next < ports.size() && attempts.size() < maxInFlight && !cancelled()) {
      TFileDescriptor socket(
          ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
      if (!socket.IsValid()) {
        // Out of descriptors: wait for one of ours; with none in flight the port reads closed.
        if ((errno == EMFILE || errno == ENFILE) && !attempts.empty())
          break;
        ++next;
        continue;
      }
      const std::size_t index = next++;
      if (StartConnect(socket, MakeTarget(address, ports[index])) == 0) {
        open[index] = true;
      } else if (errno == EINPROGRESS) {
        const auto start = TClock::now();
        attempts.push_back({index, std::move(socket), start, start + wait});
        continue;
      }
      Finish(socket);
    }
    if (attempts.empty() || cancelled())
      break;
    waiters.clear();
    for (const auto& attempt : attempts)
      waiters.push_back({attempt.Socket.Get(), POLLOUT, 0});
    const int ready = ::poll(waiters.data(), waiters.size(), WaitMs(attempts, cancel != nullptr));
    if (ready < 0 && errno != EINTR)
      break;
    const auto now = TClock::now();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
      auto& attempt = attempts[i];
      const bool answered = ready > 0 && waiters[i].revents != 0;
      if (answered)
        open[attempt.Index] = Established(attempt.Socket);
      if (answered && learn && roundTripMs < 0) {
        // The first answer measures the link; the ports still waiting wait no longer than it
        // allows from their own start.
        roundTripMs = std::chrono::ceil<std::chrono::milliseconds>(now - attempt.Start).count();
        wait = probes::ConnectWait(roundTripMs, ceiling);
        for (auto& other : attempts)
          other.End = std::min(other.End, other.Start + wait);
      }
      if (answered || now >= attempt.End) {
        Finish(attempt.Socket);
        continue;
      }
      if (kept != i)
        attempts[kept] = std::move(attempt);
      ++kept;
    }
    attempts.resize(kept);
  }
  for (auto& attempt : attempts)
    Finish(attempt.Socket);
  return open;
}

} // namespace ostrel::platform::linux_os
