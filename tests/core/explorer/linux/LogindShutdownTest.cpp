#include "core/explorer/linux/LogindShutdown.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

TEST(LogindShutdownTest, RequestsBecomeLogindCalls) {
  constexpr std::uint64_t kNow = 1'760'000'000'000'000;
  struct TCase {
    std::string Name;
    os::TShutdownRequest Request;
    std::vector<TLogindCall> Expected;
  };
  const TCase cases[] = {
      {"power off now, inhibitors respected",
       {"", 0, false, false},
       {{"PowerOffWithFlags", "t", {std::uint64_t{1}}}}},
      {"restart now, forced", {"", 0, true, true}, {{"RebootWithFlags", "t", {std::uint64_t{0}}}}},
      {"power off in 20 s with a message",
       {"Maintenance", 20, false, false},
       {{"SetWallMessage", "sb", {std::string("Maintenance"), true}},
        {"ScheduleShutdown", "st", {std::string("poweroff"), kNow + 20'000'000}}}},
      {"restart in 100 s",
       {"", 100, false, true},
       {{"ScheduleShutdown", "st", {std::string("reboot"), kNow + 100'000'000}}}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_EQ(LogindShutdownCalls(testCase.Request, kNow), testCase.Expected);
  }
}

} // namespace
} // namespace ostrel::explorer
