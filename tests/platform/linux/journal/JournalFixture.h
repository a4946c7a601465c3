#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostrel::platform::linux_os::test {

inline constexpr const char* kJournalRemote = "/lib/systemd/systemd-journal-remote";

// One entry of a journal fixture: its time (microseconds since 1970, UTC) and fields.
struct TFixtureEntry {
  std::uint64_t Realtime = 0;
  std::string Boot;
  std::map<std::string, std::string> Fields;
};

// A scratch directory holding one journal file that systemd-journal-remote wrote from the
// journal export format, so the reader meets real journal files whether or not journald runs.
class TJournalFixture {
public:
  TJournalFixture() {
    char pattern[] = "/tmp/ostrel-journal-XXXXXX";
    FDirectory = ::mkdtemp(pattern);
  }
  TJournalFixture(const TJournalFixture&) = delete;
  TJournalFixture& operator=(const TJournalFixture&) = delete;
  ~TJournalFixture() {
    std::error_code error;
    std::filesystem::remove_all(FDirectory, error);
  }

  [[nodiscard]] static bool Available() { return ::access(kJournalRemote, X_OK) == 0; }
  [[nodiscard]] const std::string& Directory() const { return FDirectory; }

  // Writes the entries (in this order) as the directory's journal file; false on failure.
  bool Write(const std::vector<TFixtureEntry>& entries) {
    std::string text;
    std::uint64_t monotonic = 1000;
    for (const auto& entry : entries) {
      text += "__REALTIME_TIMESTAMP=" + std::to_string(entry.Realtime) + "\n";
      text += "__MONOTONIC_TIMESTAMP=" + std::to_string(monotonic++) + "\n";
      text += "_BOOT_ID=" + entry.Boot + "\n";
      for (const auto& [name, value] : entry.Fields)
        text += name + "=" + value + "\n";
      text += "\n";
    }
    const auto command =
        std::string(kJournalRemote) + " -o " + FDirectory + "/fixture.journal - >/dev/null 2>&1";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (pipe == nullptr)
      return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), pipe) == text.size();
    return ::pclose(pipe) == 0 && written;
  }

private:
  std::string FDirectory;
};

} // namespace ostrel::platform::linux_os::test
