#include "platform/linux/local/LocalProcessReader.h"
#include "CommandOutput.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ostrel::platform::linux_os {
namespace {

std::string StatLine(const std::string& pid, const std::string& comm, const std::string& threads,
                     const std::string& rss) {
  // pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
  // cutime cstime priority nice threads itrealvalue starttime vsize rss rsslim ...
  return pid + " (" + comm + ") S 1 100 100 0 -1 4194560 50 0 0 0 3 1 0 0 20 0 " + threads +
         " 0 12345 10485760 " + rss + " 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 1 0 0\n";
}

TEST(LocalProcessReaderTest, ParsesStatLinesWhateverTheCommandName) {
  for (const std::string comm : {"bash", "tmux: server", "(sd-pam)", "a) S 1 2 3 (", "", "x y)"}) {
    SCOPED_TRACE(comm);
    const auto stat = ParseProcStat(StatLine("4242", comm, "7", "300"));
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(*stat, (TProcStat{4242, comm, 7, 300}));
  }
  const auto negative = ParseProcStat(StatLine("9", "z", "1", "-3"));
  ASSERT_TRUE(negative.has_value());
  EXPECT_EQ(negative->ResidentPages, 0U);
  for (const std::string& bad :
       {std::string(""), std::string("12 bash S 1"), std::string("12 (bash) S 1 100 100"),
        StatLine("x1", "bash", "1", "1"), StatLine("12", "bash", "many", "1"),
        std::string("12 (bash")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseProcStat(bad).has_value());
  }
}

TEST(LocalProcessReaderTest, TakesTheRealUidOfTheStatusText) {
  EXPECT_EQ(ParseProcStatusUid("Name:\tsu\nUid:\t1000\t0\t0\t0\nGid:\t5\t5\t5\t5\n"), 1000U);
  EXPECT_FALSE(ParseProcStatusUid("Name:\tx\nGid:\t5\t5\t5\t5\n").has_value());
  EXPECT_FALSE(ParseProcStatusUid("Uid:\tabc\n").has_value());
}

// A /proc of files: a process with an unknown owner, one that ended between its directory and
// its files, and entries that are not processes.
TEST(LocalProcessReaderTest, ReadsAProcTreeAndSkipsEndedProcesses) {
  const auto root =
      std::filesystem::temp_directory_path() / ("ostrel-proc-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const auto write = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  write("21/stat", StatLine("21", "worker one", "3", "2"));
  write("21/status", "Name:\tworker one\nUid:\t3999999\t0\t0\t0\n");
  write("21/sessionid", "7");
  write("22/stat", StatLine("22", "daemon", "1", "1"));
  write("22/status", "Name:\tdaemon\nUid:\t0\t0\t0\t0\n");
  write("22/sessionid", "4294967295");
  write("23/stat", StatLine("23", "ended", "1", "1")); // its status is gone
  write("self/stat", StatLine("21", "worker one", "3", "2"));
  write("cpuinfo", "processor: 0\n");

  TLocalProcessReader reader(root.string());
  os::TProcList processes;
  ASSERT_EQ(reader.GetProcesses("", processes), 0U);
  std::sort(processes.begin(), processes.end(),
            [](const auto& a, const auto& b) { return a.PID < b.PID; });
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const os::TProcList expected = {{21, 7, "worker one", "3999999", 3, 2 * page},
                                  {22, 0, "daemon", "root", 1, page}};
  EXPECT_EQ(processes, expected);
  EXPECT_EQ(reader.GetProcesses("server1", processes), 50U);
  EXPECT_TRUE(processes.empty());
  std::filesystem::remove_all(root);
  EXPECT_EQ(TLocalProcessReader(root.string()).GetProcesses("", processes), 2U);
}

// This machine's processes agree with ps, and a child with four threads is found with them.
TEST(LocalProcessReaderTest, AgreesWithPsOnThisMachine) {
  const char* python = "/usr/bin/python3";
  if (::access(python, X_OK) != 0)
    GTEST_SKIP() << "python3 is not installed";
  char* const argv[] = {
      const_cast<char*>(python), const_cast<char*>("-c"),
      const_cast<char*>(
          "import threading, time\n"
          "for _ in range(3): threading.Thread(target=time.sleep, args=(20,)).start()\n"
          "time.sleep(20)\n"),
      nullptr};
  pid_t child = -1;
  ASSERT_EQ(::posix_spawn(&child, python, nullptr, nullptr, argv, environ), 0);
  const auto stopChild = std::unique_ptr<pid_t, void (*)(pid_t*)>(&child, [](pid_t* pid) {
    ::kill(*pid, SIGKILL);
    ::waitpid(*pid, nullptr, 0);
  });

  TLocalProcessReader reader;
  os::TProcList processes;
  const os::TProcRecord* found = nullptr;
  for (int round = 0; round < 50; ++round) {
    ASSERT_EQ(reader.GetProcesses("", processes), 0U);
    found = nullptr;
    for (const auto& process : processes)
      if (process.PID == static_cast<std::uint32_t>(child))
        found = &process;
    if (found != nullptr && found->Threads == 4)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Threads, 4U);
  EXPECT_EQ(found->Name, "python3");
  EXPECT_GT(found->WorkingSet, 1024U * 1024U);

  // The test program's own name is longer than the kernel keeps; the whole name is shown.
  for (const auto& process : processes) {
    if (process.PID == static_cast<std::uint32_t>(::getpid())) {
      EXPECT_EQ(process.Name, std::filesystem::read_symlink("/proc/self/exe").filename().string());
    }
  }

  // pid -> real user, comm; kernel threads (children of kthreadd, pid 2) rename themselves as they
  // work, so their names are not compared. Other programs start, end and exec all the time: only
  // processes that ps shows alike before and after the read are compared.
  const auto psTable = [] {
    std::map<std::uint32_t, std::pair<std::string, std::string>> table;
    std::istringstream lines(testing::CommandOutput("ps -eo pid=,ppid=,ruser:64=,comm:64="));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::uint32_t pid = 0;
      std::uint32_t parent = 0;
      std::string user;
      std::string comm;
      if (fields >> pid >> parent >> user && std::getline(fields >> std::ws, comm))
        table[pid] = {user, pid == 2 || parent == 2 ? std::string() : comm};
    }
    return table;
  };
  const auto before = psTable();
  ASSERT_EQ(reader.GetProcesses("", processes), 0U);
  auto ps = psTable();
  ASSERT_FALSE(ps.empty());
  std::erase_if(ps, [&](const auto& row) {
    const auto earlier = before.find(row.first);
    return earlier == before.end() || earlier->second != row.second;
  });
  std::size_t compared = 0;
  for (const auto& process : processes) {
    const auto row = ps.find(process.PID);
    if (row == ps.end())
      continue; // changed while it was read
    SCOPED_TRACE(process.PID);
    EXPECT_EQ(process.Username, row->second.first);
    EXPECT_TRUE(process.Name.starts_with(row->second.second)) << process.Name;
    ++compared;
  }
  EXPECT_GT(compared, 1U);
}

} // namespace
} // namespace ostrel::platform::linux_os
