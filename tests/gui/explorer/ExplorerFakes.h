#pragma once

#include "core/os/AccountReader.h"
#include "core/os/ShareReader.h"
#include "core/os/SystemReaders.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::gui::test {

// Serves shares, open files and sessions from a script; notes each host it was asked about. With
// Hold set a call waits (at most 5 s) until Hold is cleared, so a test sees a load in flight.
class TFakeShareReader final : public os::IShareReader {
public:
  std::atomic<std::uint32_t> Status{0};
  std::atomic<bool> Hold{false};
  os::TSharedResources Shares{{"C$", "Default share", 0}, {"IPC$", "Remote IPC", 3}};
  os::TOpenFiles Files{{"C:\\data\\a.txt", "alice", "", 1, 3, 17}};
  std::atomic<std::uint32_t> CloseStatus{0};

  std::vector<std::string> Hosts() const {
    const std::scoped_lock lock(FLock);
    return FHosts;
  }
  std::vector<std::uint32_t> Closed() const {
    const std::scoped_lock lock(FLock);
    return FClosed;
  }

  std::uint32_t GetSharedResources(const std::string& host, os::TSharedResources& shares) override {
    Enter(host);
    shares = Shares;
    return Status;
  }
  std::uint32_t GetOpenFiles(const std::string& host, os::TOpenFiles& files) override {
    Enter(host);
    files = Files;
    return Status;
  }
  std::uint32_t GetSessions(const std::string& host, os::TSessions& sessions) override {
    Enter(host);
    sessions.clear();
    return Status;
  }
  std::uint32_t CloseFile(const std::string& /*host*/, std::uint32_t id) override {
    const std::scoped_lock lock(FLock);
    FClosed.push_back(id);
    return CloseStatus;
  }

private:
  void Enter(const std::string& host) {
    {
      const std::scoped_lock lock(FLock);
      FHosts.push_back(host);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Hold && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  mutable std::mutex FLock;
  std::vector<std::string> FHosts;
  std::vector<std::uint32_t> FClosed;
};

class TFakeProcessReader final : public os::IProcessReader {
public:
  std::atomic<std::uint32_t> Status{0};
  std::atomic<int> Calls{0};
  std::atomic<bool> Throw{false};
  std::uint32_t GetProcesses(const std::string&, os::TProcList& processes) override {
    ++Calls;
    if (Throw)
      throw std::runtime_error("The helper process ended unexpectedly.");
    processes = {{1, 0, "init", "root", 1, 4096}};
    return Status;
  }
};

// Two users; "bob" is in no group. Notes which calls were made.
class TFakeAccountReader final : public os::IAccountReader {
public:
  bool NoUsers = false;
  std::vector<std::string> Calls;

  std::uint32_t GetUsers(const std::string&, std::vector<os::TUserInfo>& users) override {
    Calls.emplace_back("users");
    users.clear();
    if (!NoUsers) {
      users.resize(2);
      users[0].Name = "alice";
      users[1].Name = "bob";
    }
    return 0;
  }
  std::uint32_t GetLocalGroups(const std::string&, std::vector<os::TGroupInfo>& groups) override {
    Calls.emplace_back("local groups");
    groups.assign(1, {});
    groups[0].Name = "Administrators";
    return 0;
  }
  std::uint32_t GetGlobalGroups(const std::string&, std::vector<os::TGroupInfo>& groups) override {
    Calls.emplace_back("global groups");
    groups.clear();
    return 2221; // the user or group was not found: no domain
  }
  std::uint32_t GetUserLocalGroups(const std::string&, const std::string& user,
                                   std::vector<std::string>& groups) override {
    groups.clear();
    if (user == "alice")
      groups = {"Administrators", "Remote Desktop Users"};
    return 0;
  }
  std::uint32_t GetUserGlobalGroups(const std::string&, const std::string&,
                                    std::vector<std::string>& groups) override {
    groups.clear();
    return 5;
  }
  std::uint32_t GetLocalGroupUsers(const std::string&, const std::string&,
                                   std::vector<std::string>& members) override {
    members = {"HOST\\alice"};
    return 0;
  }
  std::uint32_t GetGlobalGroupUsers(const std::string&, const std::string&,
                                    std::vector<std::string>& members) override {
    members.clear();
    return 0;
  }
};

} // namespace ostrel::gui::test
