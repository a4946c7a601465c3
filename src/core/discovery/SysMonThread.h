#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::discovery {

// The program's monitor thread: once per interval it runs OnInterval (which hands the work to
// the main thread itself), and it keeps the descriptions of the program's threads. It starts
// suspended; the destructor stops it and waits for the current handler to return.
class TSysMonThread {
public:
  TSysMonThread();
  ~TSysMonThread();
  TSysMonThread(const TSysMonThread&) = delete;
  TSysMonThread& operator=(const TSysMonThread&) = delete;

  [[nodiscard]] std::chrono::milliseconds Interval() const;
  void SetInterval(std::chrono::milliseconds interval);
  // An empty handler stops the ticks from reaching anyone; the thread keeps running.
  void SetOnInterval(std::function<void()> handler);

  void SetSuspended(bool suspended);
  [[nodiscard]] bool Suspended() const;

  // Thread descriptions: "id=text" lines, at most one per id.
  void SetThreadText(std::uint64_t threadId, const std::string& text);
  void RemoveThreadText(std::uint64_t threadId);
  [[nodiscard]] std::vector<std::string> ThreadTexts() const;

  // An identifier of the calling thread for SetThreadText.
  [[nodiscard]] static std::uint64_t CurrentThreadId();
  [[nodiscard]] static std::uint64_t ThreadIdNumber(std::thread::id id);

private:
  void Execute();

  mutable std::mutex FLock; // guards every field below but FThread
  std::condition_variable FWake;
  std::chrono::milliseconds FInterval{1000};
  std::function<void()> FOnInterval;
  bool FSuspended = true;
  bool FTerminated = false;
  std::vector<std::pair<std::uint64_t, std::string>> FTexts;
  std::thread FThread;
};

} // namespace ostrel::discovery
