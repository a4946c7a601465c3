#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::test {

// A TCP server on 127.0.0.1 with an ephemeral port, for clients under test. For every
// connection it reads the request (up to the first LF, or everything for a raw handler) and
// calls the handler with it on the server's thread; the handler writes through the send function
// and returns whether the server should close the connection (false keeps it open until the
// server stops). The requests received are kept for the test to check.
class TLoopbackTcpServer {
public:
  using TSend = std::function<bool(const std::string& bytes)>;
  using THandler = std::function<bool(const std::string& request, const TSend& send)>;

  explicit TLoopbackTcpServer(THandler handler);
  ~TLoopbackTcpServer();
  TLoopbackTcpServer(const TLoopbackTcpServer&) = delete;
  TLoopbackTcpServer& operator=(const TLoopbackTcpServer&) = delete;

  [[nodiscard]] std::uint16_t Port() const { return FPort; }
  [[nodiscard]] std::string Endpoint() const { return "127.0.0.1:" + std::to_string(FPort); }
  [[nodiscard]] std::vector<std::string> Requests() const;

  // A handler that answers every request with the same text and closes.
  static THandler Answer(std::string text);

private:
  void Run();

  THandler FHandler;
  std::uint16_t FPort = 0; // set by FListen's initialiser, so declared before it
  int FListen = -1;
  std::atomic<bool> FStop{false};
  mutable std::mutex FLock;
  std::vector<std::string> FRequests; // guarded by FLock
  std::vector<int> FOpen;             // connections kept open, closed at the end
  std::thread FThread;
};

// A port on 127.0.0.1 that was free a moment ago and has no listener (connections are refused).
std::uint16_t UnusedLoopbackPort();

} // namespace ostrel::test
