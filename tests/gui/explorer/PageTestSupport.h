#pragma once

#include "gui/explorer/pages/ToolPage.h"

#include <gtest/gtest.h>

#include <QTest>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>

namespace ostrel::gui::test {

// A remote machine as the window binds it.
inline TExplorerTarget RemoteTarget(const std::string& host = "10.0.0.5") {
  return {host, host, "PC5", {}};
}

// Waits (processing events) until the page is idle; false after limitMs.
inline bool WaitIdle(const TToolPage& page, int limitMs = 10000) {
  return QTest::qWaitFor([&page] { return !page.IsBusy(); }, limitMs);
}

// A gate a fake reader waits at (bounded) until the test opens it from the interface thread.
class TGate {
public:
  void Open() {
    {
      std::lock_guard lock(FLock);
      FOpen = true;
    }
    FWake.notify_all();
  }
  // True when opened within limitMs.
  bool Wait(int limitMs = 10000) {
    std::unique_lock lock(FLock);
    return FWake.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return FOpen; });
  }

private:
  std::mutex FLock;
  std::condition_variable FWake;
  bool FOpen = false;
};

// A file in the temporary folder, removed at the end of the test.
class TTempFile {
public:
  explicit TTempFile(const std::string& name)
      : FPath(std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)) {}
  ~TTempFile() { std::filesystem::remove(FPath); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  [[nodiscard]] QString Name() const { return QString::fromStdString(FPath.string()); }
  [[nodiscard]] std::string Text() const {
    std::ifstream in(FPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::filesystem::path FPath;
};

} // namespace ostrel::gui::test
