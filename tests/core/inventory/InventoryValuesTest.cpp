#include "core/inventory/InventoryLocation.h"
#include "core/inventory/InventoryStore.h"
#include "core/inventory/InventoryTime.h"
#include "core/inventory/StoredRecord.h"

#include "support/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrel::inventory {
namespace {

TEST(StoredRecordTest, RecordReadsBackAndTextsAreBounded) {
  model::TNetObject device;
  device.IPv4 = net::TIPv4::FromOctets(10, 0, 0, 5);
  device.IPv4Address = "10.0.0.5";
  device.Name = "nas";
  device.Desc = "a;b \"quoted\"\r\nline";
  device.TCPPorts = "22,80";
  device.SystemUpTime = 5000000000;
  device.PSTime = 12;
  EXPECT_EQ(DeviceFromStoredRecord(StoredRecordText(device)), device);

  // A peer's endless text is cut, and never inside a character.
  device.Desc = std::string(kMaxStoredText - 1, 'x') + "\xC3\xA9" + "tail";
  const auto bounded = BoundedDevice(device);
  EXPECT_EQ(bounded.Desc, std::string(kMaxStoredText - 1, 'x'));
  EXPECT_EQ(BoundedText("abc", 2), "ab");
}

TEST(InventoryTimeTest, SinceAndDurations) {
  const ostrel::test::TTimeZoneGuard zone("UTC");
  constexpr std::int64_t kNow = 1'800'000'000;
  struct TCase {
    const char* Text;
    std::optional<std::int64_t> Expected;
  };
  const TCase cases[] = {
      {"90s", kNow - 90},
      {"15m", kNow - 900},
      {"2h", kNow - 7200},
      {"7d", kNow - 7 * 86400},
      {"1w", kNow - 7 * 86400},
      {"2026-12-01", 1'796'083'200},
      {"2026-12-01 08:30", 1'796'083'200 + 8 * 3600 + 30 * 60},
      {"2026-12-01T08:30:15", 1'796'083'200 + 8 * 3600 + 30 * 60 + 15},
      {"0d", std::nullopt},
      {"-3h", std::nullopt},
      {"3", std::nullopt},
      {"h", std::nullopt},
      {"99999999999999999d", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2026-12-01 25:00", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseSince(c.Text, kNow), c.Expected);
  }
  EXPECT_EQ(FormatInventoryTime(1'796'083'200 + 3661), "2026-12-01 01:01:01");
  EXPECT_EQ(FormatInventoryTime(0), "");
}

TEST(InventoryLocationTest, DefaultFileAndUrls) {
  auto lookup = [](std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
      const auto found = values.find(name);
      return found == values.end() ? std::nullopt : std::optional(found->second);
    };
  };
  EXPECT_EQ(DefaultInventoryFile(lookup({{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/a"}})),
            "/data/Varlo/Ostrel/inventory.sqlite");
  EXPECT_EQ(DefaultInventoryFile(lookup({{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/a"}})),
            "/home/a/.local/share/Varlo/Ostrel/inventory.sqlite");
  EXPECT_THROW((void)DefaultInventoryFile(lookup({})), EInventoryError);

  EXPECT_EQ(ParseInventoryLocation("postgresql://inv@db/ostrel").Kind,
            TInventoryLocation::TKind::PostgreSQL);
  EXPECT_EQ(ParseInventoryLocation("sqlite:/tmp/a.db").File, "/tmp/a.db");
  EXPECT_EQ(ParseInventoryLocation("/tmp/b.db").File, "/tmp/b.db");
  EXPECT_THROW((void)ParseInventoryLocation("sqlite:"), EInventoryError);

  struct TCase {
    const char* Url;
    const char* Shown;
  };
  const TCase cases[] = {
      {"postgresql://inv:s3cret@db:5432/ostrel", "postgresql://inv:***@db:5432/ostrel"},
      {"postgresql://inv@db/ostrel", "postgresql://inv@db/ostrel"},
      {"postgresql:///ostrel?host=/run/pg&password=s3cret&sslmode=require",
       "postgresql:///ostrel?host=/run/pg&password=***&sslmode=require"},
      {"postgres://a:b@c@host/db", "postgres://a:***@host/db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(RedactedUrl(c.Url), c.Shown);
  }
}

} // namespace
} // namespace ostrel::inventory
