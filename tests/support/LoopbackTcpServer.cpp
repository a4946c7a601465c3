#include "support/LoopbackTcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ostrel::test {

namespace {

int ListenOnLoopback(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

} // namespace

TLoopbackTcpServer::TLoopbackTcpServer(THandler handler)
    : FHandler(std::move(handler)), FListen(ListenOnLoopback(FPort)), FThread([this] { Run(); }) {}

TLoopbackTcpServer::~TLoopbackTcpServer() {
  FStop = true;
  FThread.join();
  for (const int fd : FOpen)
    ::close(fd);
  ::close(FListen);
}

std::vector<std::string> TLoopbackTcpServer::Requests() const {
  const std::lock_guard lock(FLock);
  return FRequests;
}

TLoopbackTcpServer::THandler TLoopbackTcpServer::Answer(std::string text) {
  return [text = std::move(text)](const std::string&, const TSend& send) {
    send(text);
    return true;
  };
}

void TLoopbackTcpServer::Run() {
  while (!FStop) {
    pollfd entry{FListen, POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0)
      continue;
    const int client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    std::string request;
    char buffer[4096];
    // The request ends at the first LF; bounded so a silent client cannot stall the server.
    for (int round = 0; round < 100 && request.find('\n') == std::string::npos && !FStop; ++round) {
      pollfd wait{client, POLLIN, 0};
      if (::poll(&wait, 1, 20) <= 0)
        continue;
      const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
      if (count <= 0)
        break;
      request.append(buffer, static_cast<std::size_t>(count));
    }
    {
      const std::lock_guard lock(FLock);
      FRequests.push_back(request);
    }
    const TSend send = [client, this](const std::string& bytes) {
      std::size_t sent = 0;
      while (sent < bytes.size() && !FStop) {
        const ssize_t count =
            ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
          return false;
        sent += static_cast<std::size_t>(count);
      }
      return true;
    };
    if (FHandler(request, send))
      ::close(client);
    else
      FOpen.push_back(client);
  }
}

std::uint16_t UnusedLoopbackPort() {
  std::uint16_t port = 0;
  ::close(ListenOnLoopback(port));
  return port;
}

} // namespace ostrel::test
