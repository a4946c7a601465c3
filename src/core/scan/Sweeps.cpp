#include "core/scan/Sweeps.h"

#include "core/probes/Ping.h"

#include <algorithm>
#include <random>

namespace ostrel::scan {

namespace {

using namespace std::chrono_literals;

constexpr auto kReadWait = 100ms;
// A sender that woke late may catch up on at most this much of its schedule at once.
constexpr auto kBurst = 10ms;

std::int64_t MillisecondsBetween(std::chrono::steady_clock::time_point from,
                                 std::chrono::steady_clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

TSweeps::TSweeps(os::TSweepSockets sockets, const std::vector<net::TIPv4>& addresses,
                 const TSweepSettings& settings, const os::TCancelCounter* cancel)
    : FSockets(std::move(sockets)), FSettings(settings), FCancel(cancel), FAddresses(addresses),
      FSlots(addresses.size()) {
  FSettings.RatePerSecond = std::max<std::uint32_t>(FSettings.RatePerSecond, 1);
  FSettings.EchoAttempts = std::clamp(FSettings.EchoAttempts, 1U, 255U);
  FSettings.NodeStatusAttempts = std::clamp(FSettings.NodeStatusAttempts, 1U, 255U);
  FSettings.ArpAttempts = std::clamp(FSettings.ArpAttempts, 1U, 255U);
  if (!FSockets.Echo)
    FSettings.Echo = false;
  if (!FSockets.NodeStatus)
    FSettings.NodeStatus = false;
  FIndex.reserve(addresses.size());
  for (std::size_t i = 0; i < addresses.size(); ++i)
    FIndex.emplace(addresses[i].Value, static_cast<std::uint32_t>(i));
  FIdSeed = std::random_device{}();
  if (FSockets.Names)
    FSockets.Names->Begin(addresses, FSettings.RatePerSecond);

  FThreads.emplace_back([this] { SendLoop(); });
  if (FSettings.Echo)
    FThreads.emplace_back([this] { ReadEcho(); });
  if (FSockets.Arp)
    FThreads.emplace_back([this] { ReadArp(); });
  if (FSettings.NodeStatus)
    FThreads.emplace_back([this] { ReadNodeStatus(); });
}

TSweeps::~TSweeps() {
  {
    const std::lock_guard lock(FLock);
    FStop = true;
  }
  FSenderWake.notify_all();
  for (auto& waiters : FAnswered)
    waiters.notify_all();
  for (auto& thread : FThreads)
    thread.join();
}

std::optional<std::uint32_t> TSweeps::IndexOf(net::TIPv4 address) const {
  const auto found = FIndex.find(address.Value);
  if (found == FIndex.end())
    return std::nullopt;
  return found->second;
}

void TSweeps::Notify(std::uint32_t index) {
  FAnswered[index % kStripes].notify_all();
}

template <typename TDone>
bool TSweeps::WaitFor(std::unique_lock<std::mutex>& lock, std::uint32_t index,
                      const os::TCancelCounter* cancel, TDone done) {
  const TSlot& slot = FSlots[index];
  while (!done(slot)) {
    if (FStop || os::IsCancelled(cancel) || os::IsCancelled(FCancel))
      return false;
    FAnswered[index % kStripes].wait_for(lock, os::kCancelCheckInterval);
  }
  return true;
}

// ---- sending ----

void TSweeps::StartProbes(std::uint32_t index) {
  TSlot& slot = FSlots[index];
  if (slot.Arp == TArpState::NotCovered && !FSockets.Arp &&
      (FSettings.Echo || FSettings.NodeStatus)) {
    slot.InFlight = true;
    ++FInFlight;
  }
  if (FSettings.Echo && !slot.EchoStarted) {
    slot.EchoStarted = true;
    FEchoNext.push_back(index);
  }
  if (FSettings.NodeStatus && !slot.NodeStarted) {
    slot.NodeStarted = true;
    slot.NodeId = static_cast<std::uint16_t>((FIdSeed + index * 40503U) & 0xFFFF);
    FNodeNext.push_back(index);
  }
}

void TSweeps::NoteDone(std::uint32_t index) {
  TSlot& slot = FSlots[index];
  Notify(index);
  if (slot.InFlight && (!slot.EchoStarted || slot.EchoDone) &&
      (!slot.NodeStarted || slot.NodeDone)) {
    slot.InFlight = false;
    --FInFlight;
    FSenderWake.notify_all();
  }
}

bool TSweeps::MayTakeNext() const {
  return FCursor < FAddresses.size() && (FSockets.Arp || FInFlight < kMaxInFlight);
}

void TSweeps::EndSilent(std::uint32_t index) {
  TSlot& slot = FSlots[index];
  slot.Arp = TArpState::Silent;
  slot.EchoDone = true;
  slot.NodeDone = true;
  Notify(index);
}

void TSweeps::EndEchoAttempt(std::uint32_t index) {
  TSlot& slot = FSlots[index];
  slot.EchoOpen = false;
  if (slot.EchoSent < FSettings.EchoAttempts) {
    FEchoNext.push_back(index);
    FSenderWake.notify_all();
  } else {
    slot.EchoDone = true;
    NoteDone(index);
  }
}

void TSweeps::ExpireTimers(TClock::time_point now) {
  while (!FArpTimers.empty() && FArpTimers.front().Due <= now) {
    const TTimer timer = FArpTimers.front();
    FArpTimers.pop_front();
    TSlot& slot = FSlots[timer.Index];
    if (slot.Arp != TArpState::Pending || slot.ArpSent != timer.Tag)
      continue;
    if (slot.ArpSent < FSettings.ArpAttempts)
      FArpNext.push_back(timer.Index);
    else
      EndSilent(timer.Index);
  }
  while (!FEchoTimers.empty() && FEchoTimers.front().Due <= now) {
    const TTimer timer = FEchoTimers.front();
    FEchoTimers.pop_front();
    const TSlot& slot = FSlots[timer.Index];
    if (slot.EchoOpen && slot.EchoSequence == timer.Tag)
      EndEchoAttempt(timer.Index);
  }
  while (!FNodeTimers.empty() && FNodeTimers.front().Due <= now) {
    const TTimer timer = FNodeTimers.front();
    FNodeTimers.pop_front();
    TSlot& slot = FSlots[timer.Index];
    if (slot.NodeDone || slot.NodeSent != timer.Tag)
      continue;
    if (slot.NodeSent < FSettings.NodeStatusAttempts) {
      FNodeNext.push_back(timer.Index);
    } else {
      slot.NodeDone = true;
      NoteDone(timer.Index);
    }
  }
}

// Sends the most urgent request; false when none is waiting. Retries and follow-ups of
// addresses already asked go before new addresses.
bool TSweeps::SendOne(TClock::time_point now) {
  if (!FArpNext.empty()) {
    const std::uint32_t index = FArpNext.front();
    FArpNext.pop_front();
    TSlot& slot = FSlots[index];
    if (slot.Arp != TArpState::Pending)
      return true;
    if (slot.ArpSent == 0)
      slot.ArpFirst = now;
    ++slot.ArpSent;
    if (!FSockets.Arp->Send(FAddresses[index])) {
      // The link cannot be asked: the host is probed the usual way.
      slot.Arp = TArpState::NotCovered;
      StartProbes(index);
      Notify(index);
      return true;
    }
    FArpTimers.push_back({now + FSettings.ArpTimeout, index, slot.ArpSent});
    return true;
  }
  if (!FEchoNext.empty()) {
    const std::uint32_t index = FEchoNext.front();
    FEchoNext.pop_front();
    TSlot& slot = FSlots[index];
    if (slot.EchoDone)
      return true;
    ++slot.EchoSent;
    slot.EchoSequence = ++FSequence;
    slot.EchoOpen = true;
    slot.EchoSentAt = now;
    if (!FSockets.Echo->Send(FAddresses[index], slot.EchoSequence)) {
      EndEchoAttempt(index); // an attempt that could not be sent is not answered
      return true;
    }
    FEchoTimers.push_back(
        {now + std::chrono::milliseconds(FSettings.EchoTimeoutMs), index, slot.EchoSequence});
    return true;
  }
  if (!FNodeNext.empty()) {
    const std::uint32_t index = FNodeNext.front();
    FNodeNext.pop_front();
    TSlot& slot = FSlots[index];
    if (slot.NodeDone)
      return true;
    ++slot.NodeSent;
    if (!FSockets.NodeStatus->Send(FAddresses[index],
                                   probes::EncodeNodeStatusRequest(slot.NodeId))) {
      slot.NodeDone = true;
      NoteDone(index);
      return true;
    }
    FNodeTimers.push_back({now + FSettings.NodeStatusTimeout, index, slot.NodeSent});
    return true;
  }
  return false;
}

bool TSweeps::Finished() const {
  return FCursor >= FAddresses.size() && FArpNext.empty() && FEchoNext.empty() &&
         FNodeNext.empty() && FArpTimers.empty() && FEchoTimers.empty() && FNodeTimers.empty();
}

void TSweeps::SendLoop() {
  const auto interval = std::chrono::duration_cast<TClock::duration>(std::chrono::seconds(1)) /
                        FSettings.RatePerSecond;
  TClock::time_point nextSend = TClock::now();
  std::unique_lock lock(FLock);
  while (!FStop && !os::IsCancelled(FCancel) && !Finished()) {
    const auto now = TClock::now();
    ExpireTimers(now);
    if (now >= nextSend) {
      bool sent = SendOne(now);
      // A new address: ask the link first when it is on one, else start its probes.
      while (!sent && MayTakeNext()) {
        const auto index = static_cast<std::uint32_t>(FCursor++);
        const net::TIPv4 address = FAddresses[index];
        if (FIndex.at(address.Value) != index)
          continue; // a repeated address shares the first one's answers
        lock.unlock();
        const bool covered = FSockets.Arp && FSockets.Arp->Covers(address);
        lock.lock();
        TSlot& slot = FSlots[index];
        if (covered) {
          slot.Arp = TArpState::Pending;
          FArpNext.push_back(index);
        } else {
          slot.Arp = TArpState::NotCovered;
          StartProbes(index);
          Notify(index);
        }
        sent = SendOne(now);
      }
      if (sent) {
        nextSend = std::max(nextSend, now - kBurst) + interval;
        continue;
      }
    }
    // Sleep until the next send slot when work waits, else until the next time-out; answers
    // that queue follow-ups wake the loop.
    TClock::time_point until = now + kReadWait;
    const bool work =
        !FArpNext.empty() || !FEchoNext.empty() || !FNodeNext.empty() || MayTakeNext();
    if (work)
      until = std::min(until, nextSend);
    for (const auto* timers : {&FArpTimers, &FEchoTimers, &FNodeTimers}) {
      if (!timers->empty())
        until = std::min(until, timers->front().Due);
    }
    if (until > now)
      FSenderWake.wait_until(lock, until);
  }
  // Cancelled or stopped: nothing more will be answered, so no waiter may wait for it.
  if (!Finished()) {
    for (std::uint32_t index = 0; index < FSlots.size(); ++index) {
      TSlot& slot = FSlots[index];
      if (slot.Arp == TArpState::Unknown || slot.Arp == TArpState::Pending)
        slot.Arp = TArpState::NotCovered;
      slot.EchoDone = true;
      slot.NodeDone = true;
    }
    for (auto& waiters : FAnswered)
      waiters.notify_all();
  }
}

// ---- reading ----

void TSweeps::ReadEcho() {
  for (;;) {
    {
      const std::lock_guard lock(FLock);
      if (FStop)
        return;
    }
    const auto answer = FSockets.Echo->Receive(kReadWait);
    if (!answer)
      continue;
    const auto now = TClock::now();
    const std::lock_guard lock(FLock);
    const auto index = IndexOf(answer->Peer);
    if (!index)
      continue;
    TSlot& slot = FSlots[*index];
    if (!slot.EchoOpen || slot.EchoSequence != answer->Sequence)
      continue;
    if (answer->IsReply) {
      slot.EchoSum += static_cast<std::uint64_t>(MillisecondsBetween(slot.EchoSentAt, now));
      ++slot.EchoSuccesses;
    }
    EndEchoAttempt(*index);
  }
}

void TSweeps::ReadArp() {
  for (;;) {
    {
      const std::lock_guard lock(FLock);
      if (FStop)
        return;
    }
    const auto answer = FSockets.Arp->Receive(kReadWait);
    if (!answer)
      continue;
    const auto now = TClock::now();
    const std::lock_guard lock(FLock);
    const auto index = IndexOf(answer->Sender);
    if (!index)
      continue;
    TSlot& slot = FSlots[*index];
    if (slot.Arp != TArpState::Pending)
      continue;
    slot.Arp = TArpState::Answered;
    slot.Mac = answer->Mac;
    slot.ArpMs = MillisecondsBetween(slot.ArpFirst, now);
    StartProbes(*index);
    Notify(*index);
    FSenderWake.notify_all();
  }
}

void TSweeps::ReadNodeStatus() {
  for (;;) {
    {
      const std::lock_guard lock(FLock);
      if (FStop)
        return;
    }
    auto datagram = FSockets.NodeStatus->Receive(kReadWait);
    if (!datagram)
      continue;
    const std::lock_guard lock(FLock);
    const auto index = IndexOf(datagram->Peer);
    if (!index)
      continue;
    TSlot& slot = FSlots[*index];
    if (!slot.NodeStarted || slot.NodeDone || slot.NodeSent == 0)
      continue;
    if (datagram->Refused) {
      slot.NodeDone = true; // nobody listens: no need to ask again
      NoteDone(*index);
      continue;
    }
    const auto& bytes = datagram->Bytes;
    if (bytes.size() < 2 || bytes[0] != (slot.NodeId >> 8) || bytes[1] != (slot.NodeId & 0xFF))
      continue;
    slot.NodeAnswer = std::move(datagram->Bytes);
    slot.NodeDone = true;
    NoteDone(*index);
  }
}

// ---- the per-host queries ----

std::optional<std::int32_t> TSweeps::PingTime(net::TIPv4 address,
                                              const os::TCancelCounter* cancel) {
  const auto index = IndexOf(address);
  if (!index)
    return std::nullopt;
  std::unique_lock lock(FLock);
  if (!FSettings.Echo) {
    // Without the echo sweep only a silent on-link address has a known answer.
    WaitFor(lock, *index, cancel, [](const TSlot& slot) {
      return slot.Arp != TArpState::Unknown && slot.Arp != TArpState::Pending;
    });
    if (FSlots[*index].Arp == TArpState::Silent)
      return -1;
    return std::nullopt;
  }
  WaitFor(lock, *index, cancel, [](const TSlot& slot) { return slot.EchoDone; });
  const TSlot& slot = FSlots[*index];
  return probes::MeanRoundTrip(slot.EchoSum, slot.EchoSuccesses);
}

std::optional<probes::TAdapterStatus> TSweeps::NodeStatus(net::TIPv4 address,
                                                          const os::TCancelCounter* cancel) {
  const auto index = IndexOf(address);
  if (!index)
    return std::nullopt;
  std::unique_lock lock(FLock);
  if (!FSettings.NodeStatus) {
    WaitFor(lock, *index, cancel, [](const TSlot& slot) {
      return slot.Arp != TArpState::Unknown && slot.Arp != TArpState::Pending;
    });
    if (FSlots[*index].Arp == TArpState::Silent)
      return probes::TAdapterStatus{};
    return std::nullopt;
  }
  WaitFor(lock, *index, cancel, [](const TSlot& slot) { return slot.NodeDone; });
  const TSlot& slot = FSlots[*index];
  if (slot.NodeAnswer.empty())
    return probes::TAdapterStatus{};
  return probes::DecodeNodeStatusResponse(slot.NodeAnswer, slot.NodeId)
      .value_or(probes::TAdapterStatus{});
}

std::optional<TSweepArp> TSweeps::Arp(net::TIPv4 address, const os::TCancelCounter* cancel) {
  const auto index = IndexOf(address);
  if (!index || !FSockets.Arp)
    return std::nullopt;
  std::unique_lock lock(FLock);
  WaitFor(lock, *index, cancel, [](const TSlot& slot) {
    return slot.Arp != TArpState::Unknown && slot.Arp != TArpState::Pending;
  });
  const TSlot& slot = FSlots[*index];
  if (slot.Arp == TArpState::Answered)
    return TSweepArp{true, slot.Mac, slot.ArpMs};
  if (slot.Arp == TArpState::Silent)
    return TSweepArp{};
  return std::nullopt;
}

std::optional<std::string> TSweeps::HostName(net::TIPv4 address, const os::TCancelCounter* cancel) {
  if (!FSockets.Names || !IndexOf(address))
    return std::nullopt;
  return FSockets.Names->Name(address, cancel != nullptr ? cancel : FCancel);
}

bool TSweeps::KnownSilent(net::TIPv4 address, const os::TCancelCounter* cancel) {
  const auto index = IndexOf(address);
  if (!index || !FSockets.Arp)
    return false;
  std::unique_lock lock(FLock);
  WaitFor(lock, *index, cancel, [](const TSlot& slot) {
    return slot.Arp != TArpState::Unknown && slot.Arp != TArpState::Pending;
  });
  return FSlots[*index].Arp == TArpState::Silent;
}

} // namespace ostrel::scan
