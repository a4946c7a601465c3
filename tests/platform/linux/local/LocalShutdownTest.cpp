#include "platform/linux/local/LocalShutdown.h"

#include "core/Error.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

// The shutdown requests go to a stand-in for logind on a private bus of the test's own, so the
// machine running the tests is never shut down.
namespace ostrel::platform::linux_os {
namespace {

// dbus-daemon on a socket in a scratch directory, ended with the test.
class TPrivateBus {
public:
  TPrivateBus() {
    char pattern[] = "/tmp/ostrel-bus-XXXXXX";
    FDirectory = ::mkdtemp(pattern);
    const auto socket = FDirectory + "/bus";
    FAddress = "unix:path=" + socket;
    // Built before the fork: the child only calls exec.
    const auto addressOption = "--address=" + FAddress;
    FPid = ::fork();
    if (FPid == 0) {
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
               addressOption.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;
  ~TPrivateBus() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
    }
    std::error_code error;
    std::filesystem::remove_all(FDirectory, error);
  }
  [[nodiscard]] bool Running() const {
    return FPid > 0 && std::filesystem::exists(FDirectory + "/bus");
  }
  [[nodiscard]] const std::string& Address() const { return FAddress; }

private:
  std::string FDirectory;
  std::string FAddress;
  pid_t FPid = -1;
};

// Answers logind's shutdown methods on the bus and records each call as text; refuses every
// call while Refuse is set.
class TFakeLogind {
public:
  explicit TFakeLogind(const std::string& address) {
    sd_bus_new(&FBus);
    sd_bus_set_address(FBus, address.c_str());
    sd_bus_set_bus_client(FBus, 1);
    FReady = sd_bus_start(FBus) >= 0 &&
             sd_bus_add_object_vtable(FBus, nullptr, "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", kVtable, this) >= 0 &&
             sd_bus_request_name(FBus, "org.freedesktop.login1", 0) >= 0;
    if (FReady)
      FThread = std::thread([this] {
        // Bounded by the test's end: the flag is checked at least every 100 ms.
        while (!FStop) {
          if (sd_bus_process(FBus, nullptr) > 0)
            continue;
          sd_bus_wait(FBus, 100'000);
        }
      });
  }
  TFakeLogind(const TFakeLogind&) = delete;
  TFakeLogind& operator=(const TFakeLogind&) = delete;
  ~TFakeLogind() {
    FStop = true;
    if (FThread.joinable())
      FThread.join();
    sd_bus_flush_close_unref(FBus);
  }
  [[nodiscard]] bool Ready() const { return FReady; }
  [[nodiscard]] std::vector<std::string> Calls() {
    const std::scoped_lock lock(FLock);
    return FCalls;
  }
  std::atomic<bool> Refuse{false};

private:
  static int Record(sd_bus_message* message, void* self, sd_bus_error* error) {
    auto* fake = static_cast<TFakeLogind*>(self);
    std::string call = sd_bus_message_get_member(message);
    const std::string signature = sd_bus_message_get_signature(message, 1);
    for (const char type : signature) {
      if (type == 's') {
        const char* text = nullptr;
        sd_bus_message_read_basic(message, 's', &text);
        call += std::string(" s:") + text;
      } else if (type == 'b') {
        int flag = 0;
        sd_bus_message_read_basic(message, 'b', &flag);
        call += std::string(" b:") + (flag != 0 ? "true" : "false");
      } else if (type == 't') {
        std::uint64_t number = 0;
        sd_bus_message_read_basic(message, 't', &number);
        call += " t:" + std::to_string(number);
      }
    }
    {
      const std::scoped_lock lock(fake->FLock);
      fake->FCalls.push_back(call);
    }
    if (fake->Refuse)
      return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "Access denied by test policy");
    return sd_bus_reply_method_return(message, nullptr);
  }

  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("PowerOffWithFlags", "t", "", Record, 0),
      SD_BUS_METHOD("RebootWithFlags", "t", "", Record, 0),
      SD_BUS_METHOD("ScheduleShutdown", "st", "", Record, 0),
      SD_BUS_METHOD("SetWallMessage", "sb", "", Record, 0),
      SD_BUS_VTABLE_END};

  sd_bus* FBus = nullptr;
  bool FReady = false;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  std::mutex FLock;
  std::vector<std::string> FCalls;
};

class LocalShutdownTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!FBus.Running())
      GTEST_SKIP() << "dbus-daemon could not be started (run tools/setup)";
    FLogind = std::make_unique<TFakeLogind>(FBus.Address());
    ASSERT_TRUE(FLogind->Ready());
  }
  TPrivateBus FBus;
  std::unique_ptr<TFakeLogind> FLogind;
};

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EOstrelError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST_F(LocalShutdownTest, RequestsReachLogindAsBuilt) {
  TLocalActions actions(FBus.Address());
  actions.Shutdown("", "ignored", "ignored", {"", 0, true, false});
  actions.Shutdown("", "", "", {"", 0, false, true});
  const auto before = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  actions.Shutdown("", "", "", {"Back in five minutes", 30, false, true});
  const auto calls = FLogind->Calls();
  ASSERT_EQ(calls.size(), 4U);
  EXPECT_EQ(calls[0], "PowerOffWithFlags t:0");
  EXPECT_EQ(calls[1], "RebootWithFlags t:1");
  EXPECT_EQ(calls[2], "SetWallMessage s:Back in five minutes b:true");
  ASSERT_TRUE(calls[3].starts_with("ScheduleShutdown s:reboot t:"));
  const auto at = std::stoll(calls[3].substr(calls[3].rfind(':') + 1));
  EXPECT_GE(at - before, 30'000'000);
  EXPECT_LT(at - before, 40'000'000);
}

TEST_F(LocalShutdownTest, RefusalsAndOtherHostsRaise) {
  TLocalActions actions(FBus.Address());
  FLogind->Refuse = true;
  EXPECT_EQ(ErrorOf([&] {
              actions.Shutdown("", "", "", {"", 0, false, false});
            }),
            "logind refused PowerOffWithFlags: Access denied by test policy");
  EXPECT_EQ(ErrorOf([&] {
              actions.Shutdown("192.0.2.11", "", "", {"", 0, false, false});
            }),
            "'192.0.2.11' is not this computer");
  EXPECT_EQ(ErrorOf([&] { static_cast<void>(actions.Execute("", "", "", "ls")); }),
            "Running a command on this computer is not offered: use a terminal.");
  EXPECT_EQ(FLogind->Calls().size(), 1U);

  TLocalActions nowhere("unix:path=/nonexistent/ostrel-bus");
  EXPECT_TRUE(ErrorOf([&] {
                nowhere.Shutdown("", "", "", {"", 0, false, false});
              }).starts_with("Cannot reach logind on the system bus: "));
}

} // namespace
} // namespace ostrel::platform::linux_os
