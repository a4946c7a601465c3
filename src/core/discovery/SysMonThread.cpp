#include "core/discovery/SysMonThread.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

namespace ostrel::discovery {

TSysMonThread::TSysMonThread() {
  FTexts.emplace_back(CurrentThreadId(), "Main thread");
  FThread = std::thread([this] { Execute(); });
}

TSysMonThread::~TSysMonThread() {
  {
    const std::lock_guard lock(FLock);
    FTerminated = true;
    FOnInterval = nullptr;
  }
  FWake.notify_all();
  FThread.join();
}

std::chrono::milliseconds TSysMonThread::Interval() const {
  const std::lock_guard lock(FLock);
  return FInterval;
}

void TSysMonThread::SetInterval(std::chrono::milliseconds interval) {
  const std::lock_guard lock(FLock);
  FInterval = interval;
}

void TSysMonThread::SetOnInterval(std::function<void()> handler) {
  const std::lock_guard lock(FLock);
  FOnInterval = std::move(handler);
}

void TSysMonThread::SetSuspended(bool suspended) {
  {
    const std::lock_guard lock(FLock);
    FSuspended = suspended;
  }
  FWake.notify_all();
}

bool TSysMonThread::Suspended() const {
  const std::lock_guard lock(FLock);
  return FSuspended;
}

void TSysMonThread::SetThreadText(std::uint64_t threadId, const std::string& text) {
  const std::lock_guard lock(FLock);
  const auto found = std::find_if(FTexts.begin(), FTexts.end(), [threadId](const auto& entry) {
    return entry.first == threadId;
  });
  if (found != FTexts.end())
    found->second = text;
  else
    FTexts.emplace_back(threadId, text);
}

void TSysMonThread::RemoveThreadText(std::uint64_t threadId) {
  const std::lock_guard lock(FLock);
  std::erase_if(FTexts, [threadId](const auto& entry) { return entry.first == threadId; });
}

std::vector<std::string> TSysMonThread::ThreadTexts() const {
  const std::lock_guard lock(FLock);
  std::vector<std::string> lines;
  lines.reserve(FTexts.size());
  for (const auto& [id, text] : FTexts)
    lines.push_back(fmt::format("{}={}", id, text));
  return lines;
}

std::uint64_t TSysMonThread::CurrentThreadId() {
  return ThreadIdNumber(std::this_thread::get_id());
}

std::uint64_t TSysMonThread::ThreadIdNumber(std::thread::id id) {
  return static_cast<std::uint64_t>(std::hash<std::thread::id>{}(id));
}

void TSysMonThread::Execute() {
  SetThreadText(CurrentThreadId(), "TSysMonThread");
  std::unique_lock lock(FLock);
  while (!FTerminated) {
    if (FSuspended) {
      FWake.wait(lock, [this] { return FTerminated || !FSuspended; });
      continue;
    }
    if (FOnInterval) {
      const std::function<void()> handler = FOnInterval;
      lock.unlock();
      handler();
      lock.lock();
    }
    if (!FTerminated)
      FWake.wait_for(lock, FInterval, [this] { return FTerminated; });
  }
}

} // namespace ostrel::discovery
