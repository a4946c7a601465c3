#include "platform/linux/LocalMachineBackends.h"

#include "core/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <fstream>
#include <string>

// This machine's own readers, as the explorer composes them, against the real system: the
// journal may be empty where journald does not run, but reading it must succeed.
namespace ostrel::platform::linux_os {
namespace {

TEST(LocalMachineBackendsTest, ThisMachinesLogsAndJournalRead) {
  const auto logs = MakeLocalEventLogReader();
  os::TLogContainers containers;
  ASSERT_EQ(logs->GetContainers("", containers), 0U);
  ASSERT_EQ(containers.size(), 3U);
  os::TLogQuery query;
  query.SourceName = containers[0].Name;
  std::size_t count = 0;
  model::TDateTime newest{1e9};
  bool ordered = true;
  ASSERT_EQ(logs->ReadLog(
                "", query,
                [&](os::TLogRecords&& batch) {
                  for (const auto& record : batch) {
                    ordered = ordered && record.DateTime <= newest;
                    newest = record.DateTime;
                  }
                  count += batch.size();
                  return count < 2000; // enough to see the order
                },
                nullptr),
            0U);
  EXPECT_TRUE(ordered);

  const auto journal = MakeLocalMachineJournal();
  os::TEventRecords records;
  ASSERT_EQ(journal->ReadJournal("", "", records), 0U);
  const auto now = model::TDateTime::Now();
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_LT(std::floor(records[i].Timestamp.Value), std::floor(now.Value) + 1) << i;
    if (i > 0) {
      EXPECT_LE(records[i - 1].Timestamp, records[i].Timestamp) << i;
    }
  }
  // Where dpkg has installed something, the journal shows updates.
  std::ifstream dpkgLog("/var/log/dpkg.log");
  std::string line;
  bool installed = false;
  while (!installed && std::getline(dpkgLog, line))
    installed = line.find(" status installed ") != std::string::npos;
  if (installed) {
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const os::TEventRecord& record) {
      return record.Kind == os::TEventKind::ekUpdate && record.Source == "dpkg";
    }));
  }
}

TEST(LocalMachineBackendsTest, OtherHostsAreNotServedHere) {
  os::TLogContainers containers;
  EXPECT_EQ(MakeLocalEventLogReader()->GetContainers("192.0.2.11", containers), 50U);
  os::TEventRecords records;
  EXPECT_EQ(MakeLocalMachineJournal()->ReadJournal("192.0.2.11", "LABPC01", records), 50U);
  os::TCounters objects;
  EXPECT_NE(MakeLocalPerfCounters()->EnumObjects("192.0.2.11", objects), 0U);
  EXPECT_NE(MakeBroadcastSender(), nullptr);
  EXPECT_THROW(MakeLocalActions()->Shutdown("192.0.2.11", "", "", {}), EOstrelError);
}

} // namespace
} // namespace ostrel::platform::linux_os
