#include "core/refdata/DataResource.h"

#include "core/text/Utf8.h"
#include "core/text/Windows1252.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace ostrel::refdata {
namespace {

using TBytes = std::vector<unsigned char>;

// A container as the build makes it, with any 7-byte prefix.
TBytes Pack(const std::string& text, const std::string& prefix = "OSTDATA") {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  TBytes bytes(prefix.begin(), prefix.end());
  bytes.resize(prefix.size() + size);
  const int result =
      compress2(bytes.data() + prefix.size(), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
  EXPECT_EQ(result, Z_OK);
  bytes.resize(prefix.size() + size);
  return bytes;
}

std::string ReadTableFile(const std::string& name) {
  const auto path =
      std::filesystem::path(OSTREL_TEST_DATA_DIR).parent_path().parent_path() / "data" / name;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(DataResourceTest, EveryResourceIsAPrefixedMaximumCompressionStream) {
  for (const char* name : {"IEEEOUI", "PN", "SNMPEN"}) {
    SCOPED_TRACE(name);
    const auto resource = FindDataResource(name);
    ASSERT_GT(resource.size(), 9U);
    EXPECT_EQ(std::string(resource.begin(), resource.begin() + 7), "OSTDATA");
    EXPECT_EQ(resource[7], 0x78);
    EXPECT_EQ(resource[8], 0xDA);
  }
}

TEST(DataResourceTest, EmbeddedTablesMatchTheCommittedFiles) {
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"IEEEOUI", "ieee-oui.txt"}, {"PN", "port-names.txt"}, {"SNMPEN", "snmp-enterprises.txt"}};
  for (const auto& [resource, file] : tables) {
    SCOPED_TRACE(resource);
    TThreadStringList expected;
    expected.SetText(text::Windows1252ToUtf8(ReadTableFile(file)));
    ASSERT_GT(expected.Count(), 1000U);
    TThreadStringList list;
    LoadDataResource(resource, list);
    EXPECT_EQ(list.Lines(), expected.Lines());
  }
}

TEST(DataResourceTest, TablesHoldOnlyWellFormedLines) {
  const std::vector<std::pair<std::string, std::regex>> tables = {
      {"IEEEOUI", std::regex("[0-9A-F]{2}-[0-9A-F]{2}-[0-9A-F]{2}")},
      {"PN", std::regex("(0|[1-9][0-9]*)(-[1-9][0-9]*)?")},
      {"SNMPEN", std::regex("1\\.3\\.6\\.1\\.4\\.1\\.(0|[1-9][0-9]*)\\.")},
  };
  for (const auto& [resource, key] : tables) {
    SCOPED_TRACE(resource);
    TThreadStringList list;
    LoadDataResource(resource, list);
    for (const auto& line : list.Lines()) {
      const auto equals = line.find('=');
      ASSERT_NE(equals, std::string::npos) << line;
      ASSERT_TRUE(std::regex_match(line.substr(0, equals), key)) << line;
      ASSERT_TRUE(text::IsValidUtf8(line)) << line;
    }
  }
}

TEST(DataResourceTest, LoadingClearsTheListFirst) {
  TThreadStringList list;
  list.Add("stale=line");
  LoadDataResource("PN", list);
  const auto once = list.Lines();
  EXPECT_EQ(list.GetValue("stale"), "");
  LoadDataResource("PN", list);
  EXPECT_EQ(list.Lines(), once);
}

TEST(DataResourceTest, DecodesWindows1252AndIgnoresThePrefixText) {
  TThreadStringList list;
  LoadDataResource(Pack("a=1\r\nb=Hausger\xE4te \x80\r\n", "XXXXXXX"), "TEST", list);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a=1", "b=Hausger\xC3\xA4te \xE2\x82\xAC"}));
}

TEST(DataResourceTest, MissingOrDamagedResourcesRaiseAndLeaveTheListEmpty) {
  const TBytes good = Pack("a=1\r\nb=2\r\n");
  TBytes badHeader = good;
  badHeader[8] ^= 0xFF;
  TBytes badChecksum = good;
  badChecksum.back() ^= 0xFF;
  const TBytes truncated(good.begin(), good.end() - 6);
  const TBytes prefixOnly(good.begin(), good.begin() + 7);

  struct TCase {
    std::string Name;
    TBytes Bytes;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {"bad header", badHeader, "Data resource \"TEST\" is damaged: "},
      {"bad checksum", badChecksum, "Data resource \"TEST\" is damaged: "},
      {"truncated", truncated,
       "Data resource \"TEST\" is damaged: the compressed stream ends too early"},
      {"prefix only", prefixOnly,
       "Data resource \"TEST\" is damaged: it is shorter than its header"},
      {"empty", {}, "Data resource \"TEST\" is damaged: it is shorter than its header"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    TThreadStringList list;
    list.Add("stale=line");
    try {
      LoadDataResource(testCase.Bytes, "TEST", list);
      ADD_FAILURE() << "no error raised";
    } catch (const EDataResourceError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, testCase.Message.size()), testCase.Message)
          << error.what();
    }
    EXPECT_EQ(list.Count(), 0U);
  }

  TThreadStringList list;
  list.Add("stale=line");
  try {
    LoadDataResource("NOPE", list);
    ADD_FAILURE() << "no error raised";
  } catch (const EDataResourceError& error) {
    EXPECT_STREQ(error.what(), "Data resource \"NOPE\" does not exist");
  }
  EXPECT_EQ(list.Count(), 0U);
  EXPECT_THROW(FindDataResource("ieeeoui"), EDataResourceError);
}

} // namespace
} // namespace ostrel::refdata
