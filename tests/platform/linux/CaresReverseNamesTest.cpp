// Reverse names of a range through c-ares, against a DNS server on loopback that knows one name,
// answers "no such name" for another address and never answers for a third.
#include "platform/linux/CaresReverseNames.h"

#include "platform/linux/FileDescriptor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

// Answers PTR questions from a table; a name mapped to "" gets NXDOMAIN, one mapped to "-" no
// answer at all, one mapped to "!name" no answer the first time it is asked and then "name".
class TLoopbackDns {
public:
  explicit TLoopbackDns(std::map<std::string, std::string> names)
      : FNames(std::move(names)), FSocket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(FSocket.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    socklen_t length = sizeof local;
    getsockname(FSocket.Get(), reinterpret_cast<sockaddr*>(&local), &length);
    FPort = ntohs(local.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackDns() {
    FStop = true;
    FThread.join();
  }
  [[nodiscard]] std::string Server() const { return "127.0.0.1:" + std::to_string(FPort); }
  [[nodiscard]] std::vector<std::string> Asked() const {
    const std::lock_guard lock(FLock);
    return FAsked;
  }

private:
  void Serve() {
    while (!FStop) {
      pollfd wait{FSocket.Get(), POLLIN, 0};
      if (poll(&wait, 1, 50) <= 0)
        continue;
      std::vector<std::uint8_t> query(512);
      sockaddr_in peer{};
      socklen_t length = sizeof peer;
      const auto size = recvfrom(FSocket.Get(), query.data(), query.size(), 0,
                                 reinterpret_cast<sockaddr*>(&peer), &length);
      if (size < 17)
        continue;
      query.resize(static_cast<std::size_t>(size));
      std::string name;
      std::size_t at = 12;
      while (at < query.size() && query[at] != 0) {
        if (!name.empty())
          name += '.';
        name.append(reinterpret_cast<const char*>(&query[at + 1]), query[at]);
        at += query[at] + 1U;
      }
      const std::size_t questionEnd = at + 5;
      {
        const std::lock_guard lock(FLock);
        FAsked.push_back(name);
      }
      auto found = FNames.find(name);
      if (found != FNames.end() && found->second == "-")
        continue;
      if (found != FNames.end() && found->second.starts_with('!')) {
        found->second.erase(0, 1); // the question is lost once
        continue;
      }
      std::vector<std::uint8_t> answer(query.begin(),
                                       query.begin() + static_cast<std::ptrdiff_t>(questionEnd));
      answer[2] = 0x81; // a response, recursion desired
      answer[3] = 0x80; // recursion available
      if (found == FNames.end() || found->second.empty()) {
        answer[3] |= 3; // NXDOMAIN
      } else {
        answer[7] = 1; // one answer
        const std::vector<std::uint8_t> pointer{0xC0, 0x0C, 0, 12, 0, 1, 0, 0, 0, 60};
        answer.insert(answer.end(), pointer.begin(), pointer.end());
        std::vector<std::uint8_t> target;
        std::size_t start = 0;
        const std::string& text = found->second;
        while (start <= text.size()) {
          const auto dot = std::min(text.find('.', start), text.size());
          target.push_back(static_cast<std::uint8_t>(dot - start));
          target.insert(target.end(), text.begin() + static_cast<std::ptrdiff_t>(start),
                        text.begin() + static_cast<std::ptrdiff_t>(dot));
          start = dot + 1;
        }
        target.push_back(0);
        answer.push_back(0);
        answer.push_back(static_cast<std::uint8_t>(target.size()));
        answer.insert(answer.end(), target.begin(), target.end());
      }
      sendto(FSocket.Get(), answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer),
             length);
    }
  }

  std::map<std::string, std::string> FNames;
  TFileDescriptor FSocket;
  std::uint16_t FPort = 0;
  std::atomic<bool> FStop{false};
  mutable std::mutex FLock;
  std::vector<std::string> FAsked;
  std::thread FThread;
};

net::TIPv4 Lab(std::uint8_t last) {
  return net::TIPv4::FromOctets(192, 0, 2, last);
}

TCaresSettings SettingsFor(const TLoopbackDns& dns, bool noNameIsFinal) {
  TCaresSettings settings;
  settings.Servers = dns.Server();
  settings.Lookups = "b";
  settings.Timeout = 200ms;
  settings.Tries = 1;
  settings.NoNameIsFinal = noNameIsFinal;
  return settings;
}

TEST(CaresReverseNamesTest, EveryAddressGetsItsOwnAnswer) {
  TLoopbackDns dns({{"20.2.0.192.in-addr.arpa", "pc20.lab.test"},
                    {"21.2.0.192.in-addr.arpa", ""},
                    {"22.2.0.192.in-addr.arpa", "-"}});
  for (const bool final : {true, false}) {
    SCOPED_TRACE(final);
    auto names = TCaresReverseNames::Open(SettingsFor(dns, final));
    ASSERT_NE(names, nullptr);
    names->Begin({Lab(20), Lab(21), Lab(22)}, 1000);
    EXPECT_EQ(names->Name(Lab(20), nullptr), "pc20.lab.test");
    // No such name: final only when the system has no other source of names.
    EXPECT_EQ(names->Name(Lab(21), nullptr), final ? std::optional<std::string>("") : std::nullopt);
    // A server that never answers: the sweep cannot tell, after its bounded wait.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(names->Name(Lab(22), nullptr), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Outside the sweep.
    EXPECT_EQ(names->Name(Lab(30), nullptr), std::nullopt);
  }
}

TEST(CaresReverseNamesTest, ManyLookupsRunAtOnceAndAWaitedAddressGoesFirst) {
  std::map<std::string, std::string> table;
  std::vector<net::TIPv4> range;
  for (int i = 1; i <= 250; ++i) {
    table[std::to_string(i) + ".2.0.192.in-addr.arpa"] = "h" + std::to_string(i) + ".lab.test";
    range.push_back(Lab(static_cast<std::uint8_t>(i)));
  }
  TLoopbackDns dns(table);
  auto names = TCaresReverseNames::Open(SettingsFor(dns, true));
  ASSERT_NE(names, nullptr);
  // At 20 a second the range would take over 12 s in order; the last address is asked first.
  names->Begin(range, 20);
  EXPECT_EQ(names->Name(Lab(250), nullptr), "h250.lab.test");
  EXPECT_LT(dns.Asked().size(), 50U);
  names = TCaresReverseNames::Open(SettingsFor(dns, true));
  names->Begin(range, 100000);
  for (int i = 1; i <= 250; ++i)
    EXPECT_EQ(names->Name(Lab(static_cast<std::uint8_t>(i)), nullptr),
              "h" + std::to_string(i) + ".lab.test");
}

// A lost answer costs the system resolver's time-out, not that of the library's defaults (5 s,
// doubled for each further try).
TEST(CaresReverseNamesTest, ALostAnswerIsAskedAgainAfterTheSystemTimeout) {
  TLoopbackDns dns(
      std::map<std::string, std::string>{{"23.2.0.192.in-addr.arpa", "!pc23.lab.test"}});
  TCaresSettings settings = TCaresReverseNames::SettingsFrom(
      "hosts: files dns\n", "nameserver 192.0.2.13\noptions timeout:1 attempts:2\n", nullptr);
  settings.Servers = dns.Server();
  settings.Lookups = "b";
  auto names = TCaresReverseNames::Open(settings);
  ASSERT_NE(names, nullptr);
  names->Begin({Lab(23)}, 1000);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(names->Name(Lab(23), nullptr), "pc23.lab.test");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  EXPECT_EQ(dns.Asked().size(), 2U);
}

TEST(CaresReverseNamesTest, TimeoutAndTriesFollowTheSystemResolver) {
  const struct {
    const char* ResolvConf;
    const char* ResOptions;
    std::chrono::milliseconds Timeout;
    int Tries;
  } cases[] = {
      {"nameserver 10.0.0.1\n", nullptr, 5000ms, 2},
      {"nameserver 10.0.0.1\noptions timeout:1 attempts:1\n", nullptr, 1000ms, 1},
      {"options  ndots:2 attempts:3\noptions rotate timeout:2\n", nullptr, 2000ms, 3},
      {"options timeout:1\noptions timeout:3\n", nullptr, 3000ms, 2},
      // Past the resolver's limits, and values it cannot read.
      {"options timeout:99 attempts:9\n", nullptr, 30000ms, 5},
      {"options timeout:0 attempts:0\n", nullptr, 1000ms, 1},
      {"options timeout:x attempts:-1 timeout: attempts\n", nullptr, 5000ms, 2},
      {"# options timeout:1\n;options attempts:1\n", nullptr, 5000ms, 2},
      {"search lab.test # options timeout:1\n", nullptr, 5000ms, 2},
      // The variable comes after the file.
      {"options timeout:1 attempts:1\n", "timeout:4", 4000ms, 1},
      {"", "attempts:3 timeout:2", 2000ms, 3},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.ResolvConf);
    const auto settings =
        TCaresReverseNames::SettingsFrom("hosts: files dns\n", item.ResolvConf, item.ResOptions);
    EXPECT_EQ(settings.Timeout, item.Timeout);
    EXPECT_EQ(settings.Tries, item.Tries);
    EXPECT_TRUE(settings.NoNameIsFinal);
  }
}

TEST(CaresReverseNamesTest, CancelEndsAWait) {
  TLoopbackDns dns(std::map<std::string, std::string>{{"22.2.0.192.in-addr.arpa", "-"}});
  TCaresSettings settings = SettingsFor(dns, true);
  settings.Timeout = 5000ms;
  auto names = TCaresReverseNames::Open(settings);
  ASSERT_NE(names, nullptr);
  names->Begin({Lab(22)}, 1000);
  os::TCancelCounter cancel{0};
  std::thread canceller([&] {
    std::this_thread::sleep_for(200ms);
    cancel = 1;
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(names->Name(Lab(22), &cancel), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  canceller.join();
}

TEST(CaresReverseNamesTest, OnlyFilesAndDnsMakeNoNameFinal) {
  const struct {
    const char* Text;
    bool Final;
  } cases[] = {
      {"hosts: files dns\n", true},
      {"passwd: files systemd\nhosts:          files [NOTFOUND=return] dns # comment\n", true},
      {"hosts: files mdns4_minimal [NOTFOUND=return] dns myhostname\n", false},
      {"hosts: files dns wins\n", false},
      {"passwd: files\n", true},
      {"", true},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Text);
    EXPECT_EQ(TCaresReverseNames::OnlyFilesAndDns(item.Text), item.Final);
  }
}

} // namespace
} // namespace ostrel::platform::linux_os
