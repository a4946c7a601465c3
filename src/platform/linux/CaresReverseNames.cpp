#include "platform/linux/CaresReverseNames.h"

#include "platform/linux/NetworkFiles.h"

#include <ares.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace ostrel::platform::linux_os {

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(50);
constexpr long kPollSliceUs = 20'000;

bool LibraryReady() {
  static const bool kReady = ares_library_init(ARES_LIB_INIT_ALL) == ARES_SUCCESS;
  return kReady;
}

std::string ReadText(const char* path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

} // namespace

struct TCaresReverseNames::TChannel {
  ares_channel Channel = nullptr;
  ~TChannel() {
    if (Channel != nullptr)
      ares_destroy(Channel);
  }
};

struct TCaresReverseNames::TLookup {
  TCaresReverseNames* Owner = nullptr;
  std::uint32_t Address = 0;
};

bool TCaresReverseNames::OnlyFilesAndDns(const std::string& nsswitch) {
  std::istringstream lines(nsswitch);
  std::string line;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key != "hosts:")
      continue;
    std::string source;
    while (words >> source) {
      if (source.front() == '[')
        continue; // an action such as [NOTFOUND=return]
      if (source != "files" && source != "dns")
        return false;
    }
    return true;
  }
  return true;
}

TCaresSettings TCaresReverseNames::SystemSettings() {
  return SettingsFrom(ReadText("/etc/nsswitch.conf"), ReadText("/etc/resolv.conf"),
                      std::getenv("RES_OPTIONS"));
}

TCaresSettings TCaresReverseNames::SettingsFrom(const std::string& nsswitch,
                                                const std::string& resolvConf,
                                                const char* resOptions) {
  TCaresSettings settings;
  settings.NoNameIsFinal = OnlyFilesAndDns(nsswitch);
  TResolvConf conf = ParseResolvConf(resolvConf);
  if (resOptions != nullptr)
    ApplyResolverOptions(conf, resOptions);
  settings.Timeout = std::chrono::seconds(conf.TimeoutSeconds);
  settings.Tries = conf.Attempts;
  return settings;
}

std::unique_ptr<TCaresReverseNames> TCaresReverseNames::Open(const TCaresSettings& settings) {
  if (!LibraryReady())
    return nullptr;
  ares_options options{};
  int mask = 0;
  std::string lookups = settings.Lookups;
  if (!lookups.empty()) {
    options.lookups = lookups.data();
    mask |= ARES_OPT_LOOKUPS;
  }
  if (settings.Timeout.count() > 0) {
    options.timeout = static_cast<int>(settings.Timeout.count());
    mask |= ARES_OPT_TIMEOUTMS;
  }
  if (settings.Tries > 0) {
    options.tries = settings.Tries;
    mask |= ARES_OPT_TRIES;
  }
  auto channel = std::make_unique<TChannel>();
  if (ares_init_options(&channel->Channel, &options, mask) != ARES_SUCCESS)
    return nullptr;
  if (!settings.Servers.empty() &&
      ares_set_servers_ports_csv(channel->Channel, settings.Servers.c_str()) != ARES_SUCCESS)
    return nullptr;
  return std::unique_ptr<TCaresReverseNames>(
      new TCaresReverseNames(std::move(channel), settings.NoNameIsFinal));
}

TCaresReverseNames::TCaresReverseNames(std::unique_ptr<TChannel> channel, bool noNameIsFinal)
    : FChannel(std::move(channel)), FNoNameIsFinal(noNameIsFinal) {
  FThread = std::thread([this] { Run(); });
}

TCaresReverseNames::~TCaresReverseNames() {
  {
    const std::lock_guard lock(FLock);
    FStop = true;
  }
  FWake.notify_all();
  FThread.join();
  // Lookups still in flight end here (their callbacks free their state).
  FChannel.reset();
  FAnswered.notify_all();
}

void TCaresReverseNames::Begin(const std::vector<net::TIPv4>& addresses,
                               std::uint32_t ratePerSecond) {
  {
    const std::lock_guard lock(FLock);
    FRate = std::max<std::uint32_t>(ratePerSecond, 1);
    FBegun = std::chrono::steady_clock::now();
    FStartedPaced = 0;
    FEntries.reserve(FEntries.size() + addresses.size());
    for (const auto address : addresses)
      if (FEntries.try_emplace(address.Value).second)
        FQueue.push_back(address.Value);
  }
  FWake.notify_all();
}

std::optional<std::string> TCaresReverseNames::Name(net::TIPv4 address,
                                                    const os::TCancelCounter* cancel) {
  std::unique_lock lock(FLock);
  const auto found = FEntries.find(address.Value);
  if (found == FEntries.end())
    return std::nullopt;
  if (!found->second.Started) {
    FUrgent.push_back(address.Value);
    FWake.notify_all();
  }
  while (!found->second.Done) {
    if (FStop || os::IsCancelled(cancel))
      return std::nullopt;
    FAnswered.wait_for(lock, os::kCancelCheckInterval);
  }
  return found->second.Result;
}

void TCaresReverseNames::Finish(std::uint32_t address, int status, int timeouts, const char* name) {
  {
    const std::lock_guard lock(FLock);
    --FInFlight;
    auto& entry = FEntries[address];
    entry.Done = true;
    if (status == ARES_SUCCESS && name != nullptr)
      entry.Result = std::string(name);
    // c-ares reports every failed lookup as "not found"; one with a time-out in it says nothing.
    else if ((status == ARES_ENOTFOUND || status == ARES_ENODATA) && timeouts == 0 &&
             FNoNameIsFinal)
      entry.Result = std::string();
    else
      entry.Result = std::nullopt;
  }
  FAnswered.notify_all();
}

// Starts the lookups that are due: those waited for, then the range's next ones as the rate
// allows, while fewer than kMaxInFlight run. Worker thread only; c-ares calls outside the lock,
// since a lookup the hosts file answers calls back at once.
void TCaresReverseNames::StartDue() {
  for (;;) {
    std::uint32_t address = 0;
    {
      const std::lock_guard lock(FLock);
      if (FStop || FInFlight >= kMaxInFlight)
        return;
      auto next = [&](std::deque<std::uint32_t>& queue) {
        while (!queue.empty()) {
          const std::uint32_t candidate = queue.front();
          queue.pop_front();
          auto& entry = FEntries[candidate];
          if (!entry.Started) {
            entry.Started = true;
            address = candidate;
            return true;
          }
        }
        return false;
      };
      if (!next(FUrgent)) {
        const auto elapsed = std::chrono::steady_clock::now() - FBegun;
        const auto allowed =
            static_cast<std::uint64_t>(std::chrono::duration<double>(elapsed).count() * FRate) + 1;
        if (FStartedPaced >= allowed || !next(FQueue))
          return;
        ++FStartedPaced;
      }
      ++FInFlight;
    }
    in_addr binary{};
    binary.s_addr = htonl(address);
    ares_gethostbyaddr(
        FChannel->Channel, &binary, sizeof binary, AF_INET,
        [](void* argument, int status, int timeouts, hostent* host) {
          const std::unique_ptr<TLookup> lookup(static_cast<TLookup*>(argument));
          lookup->Owner->Finish(lookup->Address, status, timeouts,
                                host != nullptr ? host->h_name : nullptr);
        },
        new TLookup{this, address});
  }
}

void TCaresReverseNames::Run() {
  for (;;) {
    StartDue();
    std::array<ares_socket_t, ARES_GETSOCK_MAXNUM> sockets{};
    const int bits = ares_getsock(FChannel->Channel, sockets.data(), ARES_GETSOCK_MAXNUM);
    // poll, not select: a descriptor past FD_SETSIZE must not overrun an fd_set.
    std::array<pollfd, ARES_GETSOCK_MAXNUM> waits{};
    nfds_t count = 0;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
      short events = 0;
      if (ARES_GETSOCK_READABLE(bits, i) != 0)
        events |= POLLIN;
      if (ARES_GETSOCK_WRITABLE(bits, i) != 0)
        events |= POLLOUT;
      if (events != 0)
        waits.at(count++) = pollfd{sockets.at(static_cast<std::size_t>(i)), events, 0};
    }
    if (count == 0) {
      std::unique_lock lock(FLock);
      if (FStop)
        return;
      // Nothing in flight: sleep until work arrives or the pacing lets the next one start.
      FWake.wait_for(lock, kIdleWait);
      if (FStop)
        return;
      continue;
    }
    timeval slice{0, kPollSliceUs};
    timeval wait{};
    const timeval* due = ares_timeout(FChannel->Channel, &slice, &wait);
    const int timeoutMs = static_cast<int>(due->tv_sec * 1000 + (due->tv_usec + 999) / 1000);
    // Each call also ends the lookups whose time is up; with nothing ready, that alone.
    if (poll(waits.data(), count, timeoutMs) > 0) {
      for (nfds_t i = 0; i < count; ++i) {
        const auto& ready = waits.at(i);
        const bool readable = (ready.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
        const bool writable = (ready.revents & POLLOUT) != 0;
        if (readable || writable)
          ares_process_fd(FChannel->Channel, readable ? ready.fd : ARES_SOCKET_BAD,
                          writable ? ready.fd : ARES_SOCKET_BAD);
      }
    } else {
      ares_process_fd(FChannel->Channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
    }
    const std::lock_guard lock(FLock);
    if (FStop)
      return;
  }
}

} // namespace ostrel::platform::linux_os
