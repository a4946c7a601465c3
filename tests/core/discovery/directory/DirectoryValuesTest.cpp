#include "core/discovery/directory/DirectoryValues.h"
#include "core/discovery/directory/ADObject.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

TEST(DirectoryValuesTest, LargeIntegers) {
  struct TCase {
    std::string_view Text;
    std::optional<std::int64_t> Value;
  };
  for (const TCase& c :
       {TCase{"9223372036854775807", INT64_MAX}, TCase{"-1", -1},
        TCase{"133500000000000000", 133500000000000000}, TCase{"9223372036854775808", std::nullopt},
        TCase{"", std::nullopt}, TCase{"12a", std::nullopt}, TCase{" 1", std::nullopt}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ReadLargeInteger(c.Text), c.Value);
  }
}

TEST(DirectoryValuesTest, FileTimesAreUtcDateTimesAndNeverIsNone) {
  // 2024-01-02 03:04:05 UTC.
  const auto time = FileTimeToDateTime(133486382450000000);
  ASSERT_TRUE(time);
  EXPECT_EQ(time->ToParts(), (model::TDateTimeParts{2024, 1, 2, 3, 4, 5, 0}));
  // The count's own epoch is 1601-01-01.
  EXPECT_EQ(FileTimeToDateTime(864000000000)->ToParts(), (model::TDateTimeParts{1601, 1, 2}));
  for (const std::int64_t none : {std::int64_t{0}, std::int64_t{-5}, INT64_MAX}) {
    SCOPED_TRACE(none);
    EXPECT_FALSE(FileTimeToDateTime(none));
  }
}

TEST(DirectoryValuesTest, GeneralizedTimes) {
  struct TCase {
    std::string_view Text;
    std::optional<model::TDateTimeParts> Parts;
  };
  for (const TCase& c :
       {TCase{"20240102030405.0Z", model::TDateTimeParts{2024, 1, 2, 3, 4, 5, 0}},
        TCase{"20240102030405Z", model::TDateTimeParts{2024, 1, 2, 3, 4, 5, 0}},
        TCase{"20241302030405.0Z", std::nullopt}, TCase{"20240102030405.0", std::nullopt},
        TCase{"2024010203040.0Z", std::nullopt}, TCase{"20240102030405.xZ", std::nullopt},
        TCase{"", std::nullopt}}) {
    SCOPED_TRACE(c.Text);
    const auto time = ReadGeneralizedTime(c.Text);
    ASSERT_EQ(time.has_value(), c.Parts.has_value());
    if (time) {
      EXPECT_EQ(time->ToParts(), *c.Parts);
    }
  }
}

TEST(DirectoryValuesTest, SidsAndGuids) {
  const std::vector<std::uint8_t> sid = {1,    5,    0,    0,    0,    0,    0,    5,    21,   0,
                                         0,    0,    0x15, 0xCD, 0x5B, 0x07, 0x8B, 0x8D, 0x2A, 0x27,
                                         0xC1, 0xE2, 0xEB, 0x10, 0xF4, 0x01, 0,    0};
  EXPECT_EQ(SidToText(sid), "S-1-5-21-123456789-657100171-283894465-500");
  EXPECT_EQ(SidToText(std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 1}), "S-1-1"); // no parts
  for (const std::vector<std::uint8_t>& bad :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 1},
        std::vector<std::uint8_t>{1, 2, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0},
        std::vector<std::uint8_t>(sid.begin(), sid.end() - 1)}) {
    SCOPED_TRACE(bad.size());
    EXPECT_FALSE(SidToText(bad));
  }
  const std::vector<std::uint8_t> guid = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                          0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(GuidToText(guid), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  EXPECT_FALSE(GuidToText(std::vector<std::uint8_t>(15)));
}

TEST(DirectoryValuesTest, MemorySize) {
  EXPECT_EQ(MemorySizeToMB("1073741824"), 1024);
  EXPECT_EQ(MemorySizeToMB("8589934592"), 0); // does not fit 32 bits
  EXPECT_EQ(MemorySizeToMB("lots"), 0);
}

TADObject Object(std::vector<std::pair<std::string, std::string>> values) {
  TADObject object;
  for (auto& [name, value] : values)
    object.Props.push_back(TADProperty{TADProvider::adLDAP, name, 0, value});
  return object;
}

TEST(ADObjectTest, ComputerRecord) {
  const TADObject domain = Object({{"name", "corp"}, {"distinguishedName", "DC=corp,DC=example"}});
  const TADObject computer = Object({{"cn", ""},
                                     {"name", "ws01"},
                                     {"description", "Front desk"},
                                     {"operatingSystem", "Windows 10 Pro"},
                                     {"operatingSystemServicePack", ""},
                                     {"ProcessorCount", "260"},
                                     {"MemorySize", "1073741824"},
                                     {"NetAddresses", "NB:WS01"},
                                     {"netaddresses", "IP:10.1.2.3"}});
  const auto record =
      ComputerToNetObject(computer, domain, [](const std::string& os) { return "short " + os; });
  EXPECT_EQ(record.MachineName, "WS01");
  EXPECT_EQ(record.Domain, "CORP");
  EXPECT_EQ(record.Desc, "Front desk");
  EXPECT_EQ(record.OS, "short Windows 10 Pro");
  EXPECT_EQ(record.CPUCount, 4); // kept in one byte
  EXPECT_EQ(record.Memory, 1024);
  EXPECT_EQ(GetADObjectIP(computer), "10.1.2.3");
  EXPECT_EQ(GetADObjectDN(domain), "DC=corp,DC=example");
  EXPECT_EQ(ComputerToNetObject(Object({{"cn", "x"}}), domain, {}).OS, "");
  EXPECT_EQ(FindADProperty(computer, "missing").Name, "");
}

TEST(ADObjectTest, DefaultDomainFromTheMachinesConfiguration) {
  const std::string krb5 = "[libdefaults]\n  default_realm = CORP.EXAMPLE\n[realms]\n";
  const std::string sssd = "[sssd]\ndomains = ad.example, other\n";
  const std::string resolv = "nameserver 10.0.0.1\ndomain lan.example\nsearch office.example x\n";
  EXPECT_EQ(DefaultDirectoryDomain(krb5, sssd, resolv), "CORP.EXAMPLE");
  EXPECT_EQ(DefaultDirectoryDomain("", sssd, resolv), "ad.example");
  EXPECT_EQ(DefaultDirectoryDomain("# default_realm = X\n", "", resolv), "office.example");
  EXPECT_EQ(DefaultDirectoryDomain("", "", "domain lan.example\n"), "lan.example");
  EXPECT_EQ(DefaultDirectoryDomain("", "", "nameserver 1.1.1.1\n"), "");
}

} // namespace
} // namespace ostrel::discovery
