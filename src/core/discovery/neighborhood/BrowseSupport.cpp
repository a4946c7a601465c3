#include "core/discovery/neighborhood/Browse.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>

namespace ostrel::discovery {

namespace {

std::uint64_t RandomBits() {
  static std::mutex lock;
  static std::mt19937_64 generator{std::random_device{}()};
  const std::lock_guard guard(lock);
  return generator();
}

} // namespace

std::string NewMessageId() {
  const std::uint64_t high = RandomBits();
  const std::uint64_t low = RandomBits();
  return fmt::format("urn:uuid:{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", high >> 32,
                     (high >> 16) & 0xFFFF, high & 0x0FFF, 0x8000 | (low >> 48 & 0x3FFF),
                     low & 0xFFFFFFFFFFFFULL);
}

std::uint16_t NewTransactionId() {
  return static_cast<std::uint16_t>(1 + RandomBits() % 0xFFFE);
}

void RunBounded(std::size_t count, std::size_t parallel,
                const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> threads;
  const std::size_t workers = std::min(count, std::max<std::size_t>(parallel, 1));
  threads.reserve(workers);
  for (std::size_t t = 0; t < workers; ++t)
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++)
        work(i);
    });
}

bool IsOnInterface(const TBrowseContext& context, net::TIPv4 address) {
  return address.Value != 0 &&
         std::ranges::any_of(context.Networks, [address](const os::TInterfaceNetwork& network) {
           return network.Contains(address);
         });
}

std::chrono::milliseconds StepTime(const TBrowseContext& context, std::chrono::milliseconds share) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      context.Deadline - std::chrono::steady_clock::now());
  return std::clamp(left, std::chrono::milliseconds::zero(), share);
}

std::chrono::milliseconds Share(std::chrono::milliseconds total, int percent) {
  return std::max(std::chrono::milliseconds{100}, total * percent / 100);
}

} // namespace ostrel::discovery
