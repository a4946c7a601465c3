#include "core/explorer/PageReads.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

// Serves two shares with the given status; notes the host it was asked about.
class TShareReader final : public os::IShareReader {
public:
  explicit TShareReader(std::uint32_t status) : FStatus(status) {}
  std::string Host;
  std::uint32_t GetSharedResources(const std::string& host, os::TSharedResources& out) override {
    Host = host;
    out = {{"C$", "Default share", 0}, {"IPC$", "Remote IPC", 3}};
    return FStatus;
  }
  std::uint32_t GetOpenFiles(const std::string&, os::TOpenFiles&) override { return FStatus; }
  std::uint32_t GetSessions(const std::string&, os::TSessions&) override { return FStatus; }
  std::uint32_t CloseFile(const std::string&, std::uint32_t) override { return FStatus; }

private:
  std::uint32_t FStatus;
};

TEST(PageReadsTest, ARowForEveryRecordOnlyWhenTheReadSucceeded) {
  const std::vector<TPageColumn> columns = ShareTable({}).Columns;

  TShareReader good(0);
  const TPageRead read = ReadSharesPage(&good, "pc7");
  EXPECT_EQ(good.Host, "pc7");
  EXPECT_EQ(read.Status, 0U);
  EXPECT_EQ(read.Table.Columns, columns);
  EXPECT_EQ(read.Table.Rows, (std::vector<std::vector<std::string>>{
                                 {"C$", "Default share", "Disk"}, {"IPC$", "Remote IPC", "IPC"}}));

  // A reader that failed after it listed some records: the page keeps its columns, shows no
  // rows and reports the status.
  TShareReader denied(5);
  const TPageRead failed = ReadSharesPage(&denied, "pc7");
  EXPECT_EQ(failed.Status, 5U);
  EXPECT_EQ(failed.Table.Columns, columns);
  EXPECT_TRUE(failed.Table.Rows.empty());

  // A build without the reader answers "not supported" for every page.
  EXPECT_EQ(ReadSharesPage(nullptr, "").Status, 50U);
  EXPECT_EQ(ReadServicesPage(nullptr, "").Status, 50U);
  EXPECT_EQ(ReadAccountsPage(nullptr, "", {}).Status, 50U);
  EXPECT_EQ(ReadTerminalSessionsPage(nullptr, "").Table.Columns, TerminalSessionTable({}).Columns);
}

} // namespace
} // namespace ostrel::explorer
