#include "core/probes/codecs/NodeStatus.h"

#include "NodeStatusBuilder.h"

#include "core/probes/NetBIOS.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace ostrel::probes {
namespace {

TEST(NodeStatusTest, RequestAsksForTheWildcardName) {
  const auto request = EncodeNodeStatusRequest(0xBEEF);
  ASSERT_EQ(request.size(), 50U);
  EXPECT_EQ(request[0], 0xBE);
  EXPECT_EQ(request[1], 0xEF);
  EXPECT_EQ(request[2], 0x00) << "a query without recursion";
  EXPECT_EQ(request[5], 0x01) << "one question";
  EXPECT_EQ(request[12], 0x20);
  // "*" = 0x2A encodes as "CK", the fifteen zero bytes as "AA".
  const std::string name(request.begin() + 13, request.begin() + 45);
  EXPECT_EQ(name, "CK" + std::string(30, 'A'));
  EXPECT_EQ(request[45], 0x00);
  EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 46, request.end()),
            (std::vector<std::uint8_t>{0x00, 0x21, 0x00, 0x01}));
}

TEST(NodeStatusTest, DecodesNamesFlagsAndUnitAddress) {
  ostrel::test::TNodeStatusBuilder builder(0x1234);
  builder.Add("PC01", 0x00, 0x0400).Add("WORKGROUP", 0x00, 0x8400).Add("USER1", 0x03, 0x0000);
  builder.Add("DUP", 0x20, 0x0C00).Add("GONE", 0x20, 0x1400);
  builder.Unit = {0x00, 0x50, 0x56, 0x12, 0x34, 0x56};
  const auto status = DecodeNodeStatusResponse(builder.Build(), 0x1234);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->RevMajor, kNodeStatusRevision);
  EXPECT_EQ(status->AdapterAddress,
            (std::array<std::uint8_t, 6>{0x00, 0x50, 0x56, 0x12, 0x34, 0x56}));
  ASSERT_EQ(status->Names.size(), 5U);
  EXPECT_EQ(status->Names[0].Name[0], 'P');
  EXPECT_EQ(status->Names[0].Name[14], ' ');
  EXPECT_EQ(status->Names[2].Name[15], 0x03);
  const std::vector<std::uint8_t> flags = {0x04, 0x84, 0x00, 0x06, 0x05};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(status->Names[i].Flags, flags[i]);
  }
}

TEST(NodeStatusTest, KeepsAtMostSixteenNamesAndToleratesMissingStatistics) {
  ostrel::test::TNodeStatusBuilder builder(7);
  for (int i = 0; i < 20; ++i)
    builder.Add("N" + std::to_string(i), 0x00, 0x0400);
  builder.WithStatistics = false;
  const auto status = DecodeNodeStatusResponse(builder.Build(), 7);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->Names.size(), kMaxNodeNames);
  EXPECT_EQ(status->AdapterAddress, (std::array<std::uint8_t, 6>{}));
}

TEST(NodeStatusTest, RejectsWhatIsNotAnAnswerToThisRequest) {
  const auto good = ostrel::test::TNodeStatusBuilder(9).Add("PC", 0x00, 0x0400).Build();
  ASSERT_TRUE(DecodeNodeStatusResponse(good, 9).has_value());
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Datagram;
    std::uint16_t Id;
  };
  std::vector<TCase> cases = {
      {"other transaction", good, 10},
      {"empty", {}, 9},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12), 9},
  };
  auto query = good;
  query[2] = 0x00; // not a response
  cases.push_back({"query bit", query, 9});
  auto negative = good;
  negative[3] = static_cast<std::uint8_t>(negative[3] | 0x03); // name error
  cases.push_back({"rcode set", negative, 9});
  for (std::size_t cut = 13; cut < good.size() - 6; cut += 7)
    cases.push_back({"truncated",
                     std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)),
                     9});
  auto countTooLarge = good;
  countTooLarge[56] = 200; // the name count, past the record's data
  cases.push_back({"name count past the end", countTooLarge, 9});
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_FALSE(DecodeNodeStatusResponse(testCase.Datagram, testCase.Id).has_value());
  }
}

// Hostile datagrams: seeded random cuts and byte flips of a good answer must never read past the
// datagram (the ASan build checks) nor yield more than 16 names.
TEST(NodeStatusTest, MangledAnswersAreReadSafely) {
  ostrel::test::TNodeStatusBuilder builder(0x0101);
  for (int i = 0; i < 20; ++i)
    builder.Add("NAME" + std::to_string(i), 0x20, 0x0400);
  builder.Unit = {1, 2, 3, 4, 5, 6};
  const auto good = builder.Build();
  std::mt19937 random(1002);
  for (int round = 0; round < 3000; ++round) {
    auto datagram = good;
    datagram.resize(random() % (good.size() + 1));
    const auto flips = random() % 6;
    for (std::size_t i = 0; i < flips && !datagram.empty(); ++i)
      datagram[random() % datagram.size()] = static_cast<std::uint8_t>(random());
    const auto status = DecodeNodeStatusResponse(datagram, 0x0101);
    if (status) {
      EXPECT_LE(status->Names.size(), kMaxNodeNames);
      (void)ReadNetBIOSInfo(*status);
    }
  }
}

// An answer of Samba's nmbd captured in the test lab (hex, one datagram).
TEST(NodeStatusTest, DecodesACapturedSambaAnswer) {
  std::ifstream file(std::string(OSTREL_TEST_DATA_DIR) + "/probes/nmbd-node-status.hex");
  ASSERT_TRUE(file.is_open());
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::uint8_t> datagram;
  std::string hex;
  while (text >> hex)
    datagram.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
  const std::uint16_t id = static_cast<std::uint16_t>((datagram.at(0) << 8) | datagram.at(1));
  const auto status = DecodeNodeStatusResponse(datagram, id);
  ASSERT_TRUE(status.has_value());
  ASSERT_EQ(status->Names.size(), 8U);
  EXPECT_EQ(status->Names[0].Flags, 0x04);
  EXPECT_EQ(status->Names[4].Name[15], 0x03);
  EXPECT_EQ(status->Names[7].Flags, 0x84);
  EXPECT_EQ(status->AdapterAddress, (std::array<std::uint8_t, 6>{})) << "Samba sends no unit id";
  const TNetBIOSInfo info = ReadNetBIOSInfo(*status);
  EXPECT_EQ(info.MachineName, "LABPC01");
  EXPECT_EQ(info.Domain, "LABGROUP");
  EXPECT_EQ(info.User, "JSMITH");
  EXPECT_EQ(info.MAC, "00-00-00-00-00-00");
}

} // namespace
} // namespace ostrel::probes
