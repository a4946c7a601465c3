#include "core/discovery/directory/DirectoryPaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace ostrel::discovery {
namespace {

using namespace std::chrono_literals;

// A server that answers page after page: how many pages are asked for before the search stops,
// and what it says.
struct TRun {
  int Pages = 0;
  std::string Stopped;
};

TRun Serve(TDirectoryPaging& paging, std::size_t entriesPerPage, std::size_t bytesPerPage,
           int pagesWithCookie, const std::function<void(int page)>& onPage = {}) {
  TRun run;
  for (bool more = true; more && run.Pages < 100000;) {
    ++run.Pages;
    if (onPage)
      onPage(run.Pages);
    more = paging.Next(entriesPerPage, bytesPerPage,
                       run.Pages <= pagesWithCookie ? "cookie" + std::to_string(run.Pages) : "");
  }
  run.Stopped = paging.Stopped();
  return run;
}

TEST(DirectoryPagingTest, ACompleteSearchEndsWithTheServersLastPage) {
  TDirectoryPaging paging;
  const TRun run = Serve(paging, 100, 5000, 3);
  EXPECT_EQ(run.Pages, 4);
  EXPECT_EQ(run.Stopped, "");
}

// A server that never sends the last page: the search stops at the first limit it reaches,
// keeps what it read (the caller's entries) and says why.
TEST(DirectoryPagingTest, EndlessPagesStopAtALimitAndSaySo) {
  TDirectoryLimits entries;
  entries.MaxEntries = 1000;
  TDirectoryPaging byEntries(entries);
  TRun run = Serve(byEntries, 100, 10, 1000000);
  EXPECT_EQ(run.Pages, 10);
  EXPECT_EQ(run.Stopped, "The directory search stopped after 1000 entries: the limit is 1000 "
                         "entries; the list is incomplete");

  TDirectoryLimits bytes;
  bytes.MaxBytes = 3 << 20;
  TDirectoryPaging byBytes(bytes);
  run = Serve(byBytes, 1, 1 << 20, 1000000);
  EXPECT_EQ(run.Pages, 3);
  EXPECT_NE(run.Stopped.find("the limit is 3 MB"), std::string::npos) << run.Stopped;

  TDirectoryLimits time;
  time.MaxTime = 50ms;
  TDirectoryPaging byTime(time);
  run = Serve(byTime, 1, 1, 1000000, [](int) { std::this_thread::sleep_for(10ms); });
  EXPECT_LE(run.Pages, 10) << "50 ms of pages that take 10 ms each";
  EXPECT_NE(run.Stopped.find("it ran for"), std::string::npos) << run.Stopped;

  os::TCancelCounter cancel{0};
  TDirectoryPaging cancellable({}, &cancel);
  run = Serve(cancellable, 5, 5, 1000000, [&cancel](int page) {
    if (page == 4)
      cancel = 1;
  });
  EXPECT_EQ(run.Pages, 4);
  EXPECT_EQ(run.Stopped, "The directory search stopped after 20 entries: it was cancelled; the "
                         "list is incomplete");
}

} // namespace
} // namespace ostrel::discovery
