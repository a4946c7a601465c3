#pragma once

// A simulated link for the range sweeps: hosts that answer ARP, echo and node status as
// configured, after a delay, through fake sweep sockets that record every request sent.

#include "core/os/SweepSockets.h"
#include "core/probes/NodeStatusBuilder.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace ostrel::test {

struct TFakeSweepHost {
  bool OnLink = true;       // covered by the ARP sweep
  bool AnswersArp = false;  // only matters on the link
  bool AnswersEcho = false; // echo replies (and answers only these attempts when not empty)
  std::set<int> EchoAttempts{};
  bool UnreachableEcho = false; // answers echo with an error report
  std::string NetBIOSName{};    // answers node status with this name when not empty
  bool RefusesNodeStatus = false;
  bool WrongIdFirst = false; // sends a datagram with another transaction id first
  std::chrono::milliseconds Delay{5};
};

class TFakeSweepNetwork {
public:
  using TClock = std::chrono::steady_clock;
  std::map<std::uint32_t, TFakeSweepHost> Hosts;

  // Requests sent, by kind and address.
  struct TSent {
    std::map<std::uint32_t, int> Echo, Arp, NodeStatus;
    std::vector<TClock::time_point> Times; // of every request
  };
  TSent Sent() const {
    const std::lock_guard lock(FLock);
    return FSent;
  }

  os::TSweepSockets Open(bool withArp = true);

private:
  template <typename T> struct TQueue {
    std::deque<std::pair<TClock::time_point, T>> Items;
    std::optional<T> Pop(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                         std::chrono::milliseconds wait) {
      const auto end = TClock::now() + wait;
      for (;;) {
        const auto now = TClock::now();
        for (auto it = Items.begin(); it != Items.end(); ++it) {
          if (it->first <= now) {
            T item = std::move(it->second);
            Items.erase(it);
            return item;
          }
        }
        if (now >= end)
          return std::nullopt;
        auto until = end;
        for (const auto& item : Items)
          until = std::min(until, item.first);
        wake.wait_until(lock, until);
      }
    }
  };

  friend class TFakeEchoSocket;
  friend class TFakeArpSocket;
  friend class TFakeNodeSocket;

  const TFakeSweepHost* Host(net::TIPv4 address) const {
    const auto found = Hosts.find(address.Value);
    return found == Hosts.end() ? nullptr : &found->second;
  }

  mutable std::mutex FLock;
  std::condition_variable FWake;
  TSent FSent;
  TQueue<os::TSweepEchoAnswer> FEcho;
  TQueue<os::TSweepArpAnswer> FArp;
  TQueue<os::TSweepDatagram> FNode;
};

class TFakeEchoSocket final : public os::IEchoSweepSocket {
public:
  explicit TFakeEchoSocket(TFakeSweepNetwork& network) : FNetwork(network) {}
  bool Send(net::TIPv4 target, std::uint16_t sequence) override {
    const std::lock_guard lock(FNetwork.FLock);
    const int attempt = ++FNetwork.FSent.Echo[target.Value];
    FNetwork.FSent.Times.push_back(TFakeSweepNetwork::TClock::now());
    const TFakeSweepHost* host = FNetwork.Host(target);
    if (host == nullptr || (host->OnLink && !host->AnswersArp))
      return true;
    const bool answers = host->UnreachableEcho ||
                         (host->AnswersEcho &&
                          (host->EchoAttempts.empty() || host->EchoAttempts.count(attempt) != 0));
    if (answers)
      FNetwork.FEcho.Items.push_back({TFakeSweepNetwork::TClock::now() + host->Delay,
                                      {target, sequence, !host->UnreachableEcho}});
    FNetwork.FWake.notify_all();
    return true;
  }
  std::optional<os::TSweepEchoAnswer> Receive(std::chrono::milliseconds wait) override {
    std::unique_lock lock(FNetwork.FLock);
    return FNetwork.FEcho.Pop(lock, FNetwork.FWake, wait);
  }

private:
  TFakeSweepNetwork& FNetwork;
};

class TFakeArpSocket final : public os::IArpSweepSocket {
public:
  explicit TFakeArpSocket(TFakeSweepNetwork& network) : FNetwork(network) {}
  bool Covers(net::TIPv4 address) override {
    const std::lock_guard lock(FNetwork.FLock);
    const TFakeSweepHost* host = FNetwork.Host(address);
    return host == nullptr || host->OnLink; // unknown addresses are silent ones on the link
  }
  bool Send(net::TIPv4 target) override {
    const std::lock_guard lock(FNetwork.FLock);
    ++FNetwork.FSent.Arp[target.Value];
    FNetwork.FSent.Times.push_back(TFakeSweepNetwork::TClock::now());
    const TFakeSweepHost* host = FNetwork.Host(target);
    if (host != nullptr && host->AnswersArp) {
      os::TSweepArpAnswer answer;
      answer.Sender = target;
      answer.Mac = {0x00, 0x50, 0x56, 0x00, 0x00, target.D()};
      FNetwork.FArp.Items.push_back({TFakeSweepNetwork::TClock::now() + host->Delay, answer});
      FNetwork.FWake.notify_all();
    }
    return true;
  }
  std::optional<os::TSweepArpAnswer> Receive(std::chrono::milliseconds wait) override {
    std::unique_lock lock(FNetwork.FLock);
    return FNetwork.FArp.Pop(lock, FNetwork.FWake, wait);
  }

private:
  TFakeSweepNetwork& FNetwork;
};

class TFakeNodeSocket final : public os::INodeStatusSweepSocket {
public:
  explicit TFakeNodeSocket(TFakeSweepNetwork& network) : FNetwork(network) {}
  bool Send(net::TIPv4 target, const std::vector<std::uint8_t>& request) override {
    const std::lock_guard lock(FNetwork.FLock);
    ++FNetwork.FSent.NodeStatus[target.Value];
    FNetwork.FSent.Times.push_back(TFakeSweepNetwork::TClock::now());
    const TFakeSweepHost* host = FNetwork.Host(target);
    if (host == nullptr || (host->OnLink && !host->AnswersArp))
      return true;
    const auto due = TFakeSweepNetwork::TClock::now() + host->Delay;
    if (host->RefusesNodeStatus) {
      FNetwork.FNode.Items.push_back({due, {target, true, {}}});
    } else if (!host->NetBIOSName.empty()) {
      const auto id = static_cast<std::uint16_t>((request.at(0) << 8) | request.at(1));
      if (host->WrongIdFirst) {
        FNetwork.FNode.Items.push_back({due,
                                        {target, false,
                                         TNodeStatusBuilder(static_cast<std::uint16_t>(id + 1))
                                             .Add("IMPOSTOR", 0x00, 0x0400)
                                             .Build()}});
      }
      FNetwork.FNode.Items.push_back(
          {due,
           {target, false, TNodeStatusBuilder(id).Add(host->NetBIOSName, 0x00, 0x0400).Build()}});
    }
    FNetwork.FWake.notify_all();
    return true;
  }
  std::optional<os::TSweepDatagram> Receive(std::chrono::milliseconds wait) override {
    std::unique_lock lock(FNetwork.FLock);
    return FNetwork.FNode.Pop(lock, FNetwork.FWake, wait);
  }

private:
  TFakeSweepNetwork& FNetwork;
};

inline os::TSweepSockets TFakeSweepNetwork::Open(bool withArp) {
  os::TSweepSockets sockets;
  sockets.Echo = std::make_unique<TFakeEchoSocket>(*this);
  if (withArp)
    sockets.Arp = std::make_unique<TFakeArpSocket>(*this);
  sockets.NodeStatus = std::make_unique<TFakeNodeSocket>(*this);
  return sockets;
}

} // namespace ostrel::test
