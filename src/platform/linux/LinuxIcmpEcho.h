#pragma once

#include "core/os/IcmpEcho.h"
#include "platform/linux/FileDescriptor.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace ostrel::platform::linux_os {

enum class TIcmpMode {
  PingSocket,  // SOCK_DGRAM/IPPROTO_ICMP, allowed by net.ipv4.ping_group_range
  RawSocket,   // one shared SOCK_RAW socket (needs CAP_NET_RAW)
  Unavailable, // neither is allowed
};

// ICMP echo for Linux. With ping sockets every attempt has its own socket and the kernel keeps
// replies apart. Raw sockets see every ICMP datagram of the host, so one raw socket is shared
// and a reader thread hands each reply to the attempt that waits for its (identifier,
// sequence). An attempt never waits longer than its time-out. One instance serves the whole
// program: every thread may call Echo at once.
class TLinuxIcmpEcho final : public os::IIcmpEcho {
public:
  // Picks ping sockets, else a raw socket, else unavailable. preferRaw skips ping sockets.
  explicit TLinuxIcmpEcho(bool preferRaw = false);
  ~TLinuxIcmpEcho() override;
  TLinuxIcmpEcho(const TLinuxIcmpEcho&) = delete;
  TLinuxIcmpEcho& operator=(const TLinuxIcmpEcho&) = delete;

  [[nodiscard]] bool IsAvailable() const override { return FMode != TIcmpMode::Unavailable; }
  [[nodiscard]] TIcmpMode Mode() const { return FMode; }
  os::TEchoReply Echo(net::TIPv4 address, std::uint8_t ttl, std::uint32_t timeoutMs,
                      const os::TCancelCounter* cancel) override;
  // Without cancel.
  os::TEchoReply Echo(net::TIPv4 address, std::uint8_t ttl, std::uint32_t timeoutMs) {
    return Echo(address, ttl, timeoutMs, nullptr);
  }

private:
  struct TPending {
    net::TIPv4 Target;
    bool Answered = false;
    std::uint32_t Status = 0;
  };

  os::TEchoReply EchoByPingSocket(net::TIPv4 address, std::uint8_t ttl, std::uint32_t timeoutMs,
                                  const os::TCancelCounter* cancel);
  os::TEchoReply EchoByRawSocket(net::TIPv4 address, std::uint8_t ttl, std::uint32_t timeoutMs,
                                 const os::TCancelCounter* cancel);
  void ReadRawReplies();

  TIcmpMode FMode = TIcmpMode::Unavailable;
  std::atomic<std::uint16_t> FSequence{0};
  std::uint16_t FIdentifier = 0;

  // Raw mode only.
  TFileDescriptor FRawSocket;
  std::mutex FSendLock; // TTL and send of the shared socket go together
  std::mutex FLock;     // guards FPending and FReaderStarted
  std::condition_variable FAnswered;
  std::map<std::uint16_t, TPending> FPending; // by sequence
  bool FReaderStarted = false;
  std::atomic<bool> FStop{false};
  std::thread FReader;
};

} // namespace ostrel::platform::linux_os
