#include "platform/linux/LinuxNetApi.h"

#include "platform/linux/NetApiProtocol.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using TClock = std::chrono::steady_clock;

TLinuxNetApi::TOptions Options(std::chrono::milliseconds deadline, std::size_t helpers = 2) {
  return {OSTREL_NETAPI_HELPER, deadline, helpers};
}

std::uint32_t Pause(TLinuxNetApi& api, int ms) {
  json answer;
  return api.Call("\\\\127.0.0.1", {{"op", "Pause"}, {"ms", ms}}, answer);
}

std::string ProcFile(int pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(NetApiProtocolTest, FramesRoundTripAndBadFramesAreRejected) {
  const json message = {{"op", "ServerGetInfo"}, {"server", "h\xC3\xA9st"}, {"level", 101}};
  const auto frame = EncodeHelperFrame(message);
  ASSERT_TRUE(frame.has_value());
  std::array<std::uint8_t, 4> header{};
  std::copy_n(frame->begin(), 4, header.begin());
  ASSERT_EQ(DecodeHelperFrameLength(header), frame->size() - 4);
  EXPECT_EQ(DecodeHelperMessage(std::string_view(*frame).substr(4)), message);

  EXPECT_FALSE(EncodeHelperFrame({{"password", "\xFF\xFE"}})) << "not UTF-8";
  EXPECT_FALSE(DecodeHelperFrameLength(std::array<std::uint8_t, 4>{0x00, 0x40, 0x00, 0x01}))
      << "over 4 MiB";
  EXPECT_TRUE(DecodeHelperFrameLength(std::array<std::uint8_t, 4>{0x00, 0x40, 0x00, 0x00}));
  for (const std::string_view body : {"", "[1,2]", "\"text\"", "{\"op\":", "{} trailing"})
    EXPECT_FALSE(DecodeHelperMessage(body)) << body;
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  EXPECT_FALSE(DecodeHelperMessage("{\"entries\":" + deep + "}")) << "nested too deep";
}

TEST(LinuxNetApiTest, AStalledCallEndsAtItsDeadlineAndTheNextCallWorks) {
  os::THostCredentials credentials;
  TLinuxNetApi api(credentials, Options(2s));
  ASSERT_EQ(Pause(api, 0), os::kNetSuccess);
  const auto start = TClock::now();
  EXPECT_EQ(Pause(api, 30000), os::kNetTimeout);
  EXPECT_LT(TClock::now() - start, 10s) << "the stalled helper was waited for";
  EXPECT_EQ(api.HelperCount(), 0U) << "the stalled helper was killed";
  EXPECT_EQ(Pause(api, 0), os::kNetSuccess);
}

TEST(LinuxNetApiTest, AHungHelperDoesNotHoldUpOtherCallers) {
  os::THostCredentials credentials;
  TLinuxNetApi api(credentials, Options(3s, 2));
  auto stalled = std::async(std::launch::async, [&] { return Pause(api, 30000); });
  // Every quick call finishes while the stalled one still waits for its deadline.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Pause(api, 0), os::kNetSuccess);
  EXPECT_EQ(stalled.wait_for(0s), std::future_status::timeout);
  EXPECT_EQ(stalled.get(), os::kNetTimeout);
}

TEST(LinuxNetApiTest, CallersBeyondThePoolWaitForAFreeHelper) {
  os::THostCredentials credentials;
  TLinuxNetApi api(credentials, Options(5s, 2));
  std::vector<std::future<std::uint32_t>> calls;
  for (int i = 0; i < 6; ++i)
    calls.push_back(std::async(std::launch::async, [&] { return Pause(api, 100); }));
  for (auto& call : calls)
    EXPECT_EQ(call.get(), os::kNetSuccess);
  EXPECT_LE(api.HelperCount(), 2U);
}

TEST(LinuxNetApiTest, AKilledOrStoppedHelperIsReplaced) {
  os::THostCredentials credentials;
  TLinuxNetApi api(credentials, Options(2s, 1));
  ASSERT_EQ(Pause(api, 0), os::kNetSuccess);
  auto ids = api.IdleHelperIds();
  ASSERT_EQ(ids.size(), 1U);
  ASSERT_EQ(::kill(ids[0], SIGKILL), 0);
  // Give the kernel a moment to end it; bounded.
  for (int i = 0; i < 100 && ::kill(ids[0], 0) == 0 &&
                  ProcFile(ids[0], "stat").find(" Z ") == std::string::npos;
       ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Pause(api, 0), os::kNetSuccess) << "a dead idle helper is not handed out";
  ids = api.IdleHelperIds();
  ASSERT_EQ(ids.size(), 1U);
  ASSERT_EQ(::kill(ids[0], SIGSTOP), 0);
  EXPECT_EQ(Pause(api, 0), os::kNetTimeout);
  EXPECT_EQ(Pause(api, 0), os::kNetSuccess);
  EXPECT_NE(api.IdleHelperIds(), ids);
}

TEST(LinuxNetApiTest, FailuresWithoutAHostAreStatuses) {
  os::THostCredentials credentials;
  TLinuxNetApi missing(credentials, {"/nonexistent/ostrel-netapi-helper", 1s, 1});
  os::TServerInfo101 info;
  info.Comment = "stale";
  EXPECT_EQ(missing.ServerGetInfo101("\\\\127.0.0.1", info), kNetHelperFailed);
  EXPECT_EQ(info.Comment, "") << "a failed call leaves the record cleared";

  TLinuxNetApi api(credentials, Options(2s));
  json answer;
  EXPECT_EQ(api.Call("\\\\127.0.0.1", {{"op", "NoSuchCall"}}, answer), 50U);
  std::vector<std::string> users = {"stale"};
  EXPECT_EQ(api.WkstaUserEnum("\\\\127.0.0.1", users), kNetNotSupported);
  EXPECT_TRUE(users.empty());
  os::TWkstaInfo100 wksta;
  EXPECT_EQ(api.WkstaGetInfo("\\\\127.0.0.1", 101, wksta), 124U) << "invalid level";

  // "\\." is this machine: libnetapi answers from the local configuration, no packet sent.
  os::TServerInfo101 local;
  EXPECT_EQ(api.ServerGetInfo101("\\\\.", local), os::kNetSuccess);
  EXPECT_EQ(local.PlatformId, 500U);
}

TEST(LinuxNetApiTest, CredentialsReachTheHelperOnlyThroughItsPipe) {
  ::setenv("OSTREL_PASSWORD", "env-secret", 1);
  os::THostCredentials credentials;
  credentials.Add("127.0.0.1", {"LAB", "someone", "pipe-secret"});
  TLinuxNetApi api(credentials, Options(2s));
  ASSERT_EQ(Pause(api, 0), os::kNetSuccess);
  const auto ids = api.IdleHelperIds();
  ASSERT_EQ(ids.size(), 1U);
  const auto environment = ProcFile(ids[0], "environ");
  const auto commandLine = ProcFile(ids[0], "cmdline");
  ::unsetenv("OSTREL_PASSWORD");
  EXPECT_FALSE(environment.empty());
  for (const auto& text : {environment, commandLine}) {
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find("someone"), std::string::npos);
    EXPECT_EQ(text.find("USER="), std::string::npos);
  }
  EXPECT_EQ(ProcFile(ids[0], "fd/0").size(), 0U);
}

TEST(LinuxNetApiTest, UseAddStoresNothingWhenTheHostRefusesAndUseDelForgets) {
  os::THostCredentials credentials;
  TLinuxNetApi api(credentials, Options(5s));
  // Nothing listens on SMB at 127.0.0.2 (libnetapi answers for 127.0.0.1 itself, as the local
  // machine): the logon cannot succeed.
  EXPECT_NE(api.UseAdd("127.0.0.2", "LAB", "someone", "secret"), os::kNetSuccess);
  EXPECT_FALSE(credentials.First("127.0.0.2"));
  credentials.Add("127.0.0.1", {"LAB", "someone", "secret"});
  credentials.Add("127.0.0.3", {"LAB", "other", "secret"});
  EXPECT_EQ(api.UseDel("\\\\127.0.0.1"), os::kNetSuccess);
  EXPECT_FALSE(credentials.First("127.0.0.1"));
  EXPECT_TRUE(credentials.First("127.0.0.3"));
}

} // namespace
} // namespace ostrel::platform::linux_os
