#include "core/scan/Targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ostrel::scan {
namespace {

using net::TIPv4;

std::vector<std::string> Texts(const std::vector<TIPv4>& addresses) {
  std::vector<std::string> texts;
  for (const auto address : addresses)
    texts.push_back(net::IPv4ToStr(address));
  return texts;
}

// Names the tests may resolve; any other name is unknown.
std::vector<TIPv4> LabResolver(const std::string& name) {
  if (name == "nas.lab")
    return {TIPv4::FromOctets(192, 0, 2, 20)};
  if (name == "www.lab")
    return {TIPv4::FromOctets(198, 51, 100, 7), TIPv4::FromOctets(198, 51, 100, 8)};
  return {};
}

std::vector<std::string> Parse(const std::vector<std::string>& arguments,
                               std::int64_t maxAddresses = kMaxScanAddresses) {
  return Texts(ParseTargets(arguments, LabResolver, maxAddresses));
}

TEST(TargetsTest, FormsListTheirAddresses) {
  using TList = std::vector<std::string>;
  struct TCase {
    TList Arguments;
    TList Expected;
  };
  const TCase cases[] = {
      {{"192.0.2.7"}, {"192.0.2.7"}},
      {{"192.0.2.5", "192.0.2.7"}, {"192.0.2.5", "192.0.2.6", "192.0.2.7"}},
      {{"192.0.2.0/30"}, {"192.0.2.1", "192.0.2.2"}},
      {{"192.0.2.9/30"}, {"192.0.2.9", "192.0.2.10"}},
      {{"192.0.2.4/31"}, {"192.0.2.4", "192.0.2.5"}},
      {{"192.0.2.4/32"}, {"192.0.2.4"}},
      {{"192.0.2.1-3"}, {"192.0.2.1", "192.0.2.2", "192.0.2.3"}},
      {{"10.0-1.0.1-2"}, {"10.0.0.1", "10.0.0.2", "10.1.0.1", "10.1.0.2"}},
      {{"192.0.2.254-192.0.3.1"}, {"192.0.2.254", "192.0.2.255", "192.0.3.0", "192.0.3.1"}},
      {{"nas.lab"}, {"192.0.2.20"}},
      {{"www.lab"}, {"198.51.100.7", "198.51.100.8"}},
      {{"nas.lab/30"}, {"192.0.2.21", "192.0.2.22"}},
      {{"192.0.2.1,192.0.2.3", "nas.lab"}, {"192.0.2.1", "192.0.2.3", "192.0.2.20"}},
      {{"192.0.2.9", "192.0.2.1", "192.0.2.5"}, {"192.0.2.9", "192.0.2.1", "192.0.2.5"}},
      {{"192.0.2.2-3 192.0.2.0/30"}, {"192.0.2.2", "192.0.2.3", "192.0.2.1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    EXPECT_EQ(Parse(c.Arguments), c.Expected);
  }
}

TEST(TargetsTest, WholeBlocksAndStars) {
  const auto slash24 = Parse({"10.1.2.0/24"});
  ASSERT_EQ(slash24.size(), 254U);
  EXPECT_EQ(slash24.front(), "10.1.2.1");
  EXPECT_EQ(slash24.back(), "10.1.2.254");
  const auto stars = Parse({"10.1.2.*"});
  ASSERT_EQ(stars.size(), 256U);
  EXPECT_EQ(stars.back(), "10.1.2.255");
  EXPECT_EQ(Parse({"10.0.0.0/16"}).size(), 65534U);
  EXPECT_EQ(Parse({"255.255.255.254", "255.255.255.255"}).back(), "255.255.255.255");
}

TEST(TargetsTest, BadTargetsNameTheText) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  const TCase cases[] = {
      {{}, "no target given"},
      {{" , "}, "no target given"},
      {{"192.0.2.300"}, "'192.0.2.300' is not a valid IPv4 address"},
      {{"192.0.2"}, "'192.0.2' is not a valid IPv4 address"},
      {{"192.0.2.9", "192.0.2.1"}, "the range 192.0.2.9 to 192.0.2.1 is empty"},
      {{"192.0.2.9-192.0.2.1"}, "the range 192.0.2.9 to 192.0.2.1 is empty"},
      {{"192.0.2.9-1"}, "'192.0.2.9-1': the range 9-1 runs backwards"},
      {{"192.0.2.1-256"}, "'192.0.2.1-256' is not a valid address range"},
      {{"192.0.2.1--3"}, "is not a valid address range"},
      {{"192.0.2.0/33"}, "the prefix length must be a number from 0 to 32"},
      {{"192.0.2.0/"}, "the prefix length must be a number from 0 to 32"},
      {{"192.0.2.0/24/8"}, "the prefix length must be a number from 0 to 32"},
      {{"unknown.lab"}, "cannot resolve 'unknown.lab' to an IPv4 address"},
      {{"bad_name!"}, "'bad_name!' is not an IPv4 address, range, block or host name"},
      {{"-lab"}, "is not a valid address range"},
      {{"10.0.0.0", "10.1.0.0"}, "the range 10.0.0.0 to 10.1.0.0 holds 65537 addresses"},
      {{"10.0.0.0/8"}, "'10.0.0.0/8' holds 16777214 addresses; scan at most 65536 at once"},
      {{"0.0.0.0/0"}, "holds 4294967294 addresses"},
      {{"10.*.*.*"}, "holds 16777216 addresses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    try {
      (void)ParseTargets(c.Arguments, LabResolver);
      ADD_FAILURE() << "accepted";
    } catch (const ETargetError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
  }
}

TEST(TargetsTest, LimitCountsEachAddressOnce) {
  // Two /24s that overlap hold 254 addresses together, not 508.
  EXPECT_EQ(Parse({"10.0.0.0/24", "10.0.0.1-254"}, 300).size(), 254U);
  EXPECT_THROW((void)Parse({"10.0.0.0/24", "10.0.1.0/24"}, 300), ETargetError);
  // Many small targets that add up past the limit are refused too.
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i)
    many.push_back("10.0." + std::to_string(i) + ".0/24");
  try {
    (void)Parse(many, 1000);
    ADD_FAILURE() << "accepted";
  } catch (const ETargetError& error) {
    EXPECT_NE(std::string(error.what()).find("scan at most 1000 at once"), std::string::npos);
  }
}

TEST(TargetsTest, TargetTextAndFiles) {
  EXPECT_EQ(
      SplitTargetText("# lab hosts\n10.0.0.1, 10.0.0.2\r\n\n  nas.lab # the NAS\n\t10.0.1.0/24"),
      (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "nas.lab", "10.0.1.0/24"}));

  const auto folder = std::filesystem::path(testing::TempDir()) / "ostrel-targets";
  std::filesystem::create_directories(folder);
  const auto file = folder / "targets.txt";
  std::ofstream(file) << "10.0.0.1-2\n# nothing here\n";
  EXPECT_EQ(ReadTargetFile(file), std::vector<std::string>{"10.0.0.1-2"});

  auto message = [](const std::filesystem::path& path) {
    try {
      (void)ReadTargetFile(path);
    } catch (const ETargetError& error) {
      return std::string(error.what());
    }
    return std::string("accepted");
  };
  EXPECT_NE(message(folder / "missing.txt").find("No such file or directory"), std::string::npos);
  EXPECT_NE(message(folder).find("it is a folder"), std::string::npos);
  std::ofstream(file) << std::string(2U << 20U, '#');
  EXPECT_NE(message(file).find("is larger than"), std::string::npos);
  std::filesystem::remove_all(folder);
}

} // namespace
} // namespace ostrel::scan
