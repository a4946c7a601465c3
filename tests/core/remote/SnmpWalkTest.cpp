#include "core/remote/SnmpQuery.h"

#include "core/probes/AddressText.h"
#include "support/FakeSnmpAgent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ostrel::remote {
namespace {

using ostrel::test::TFakeSnmpAgent;
using probes::TOid;

TOid Oid(const char* text) {
  return *probes::ParseOid(text);
}

std::vector<std::string> Names(const TSnmpWalkResult& walk) {
  std::vector<std::string> names;
  for (const auto& row : walk.Rows)
    names.push_back(probes::OidToText(row.Name) + "=" + probes::SnmpValueText(row.Value));
  return names;
}

TEST(SnmpCodecTest, GetNextDiffersFromGetOnlyInItsPduTag) {
  const TOid oids[] = {Oid("1.3.6.1.2.1.25.4.2.1.2")};
  auto get = probes::EncodeSnmpGetRequest("public", 77, oids);
  const auto next = probes::EncodeSnmpGetNextRequest("public", 77, oids);
  ASSERT_EQ(get.size(), next.size());
  ASSERT_EQ(get[13], 0xA0);
  get[13] = 0xA1;
  EXPECT_EQ(get, next);
  EXPECT_TRUE(probes::EncodeSnmpGetNextRequest("public", 1, {}).empty());
}

TEST(SnmpCodecTest, OidsUnderARoot) {
  const struct {
    const char* Oid;
    const char* Root;
    bool Under;
  } cases[] = {{"1.3.6.1.2.1.25.4.2.1.2.7", "1.3.6.1.2.1.25.4.2.1.2", true},
               {"1.3.6.1.2.1.25.4.2.1.2", "1.3.6.1.2.1.25.4.2.1.2", false},
               {"1.3.6.1.2.1.25.4.2.1.3.1", "1.3.6.1.2.1.25.4.2.1.2", false},
               {"1.3.6.1.2.1.25.4.2.1.21.1", "1.3.6.1.2.1.25.4.2.1.2", false},
               {"1.3.6", "1.3.6.1", false}};
  for (const auto& c : cases)
    EXPECT_EQ(probes::IsOidUnder(Oid(c.Oid), Oid(c.Root)), c.Under) << c.Oid << " " << c.Root;
}

struct SnmpWalkTest : ::testing::Test {
  TFakeSnmpAgent Agent;
  TSnmpQuery Query{Agent, std::chrono::milliseconds(100)};
  void SetUp() override {
    Agent.Mib[Oid("1.3.6.1.2.1.1.5.0")] = TFakeSnmpAgent::Text("host");
    Agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.1")] = TFakeSnmpAgent::Text("init");
    Agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.312")] = TFakeSnmpAgent::Text("sshd");
    Agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.2.4000")] = TFakeSnmpAgent::Text("bash");
    Agent.Mib[Oid("1.3.6.1.2.1.25.4.2.1.4.1")] = TFakeSnmpAgent::Text("/sbin/init");
  }
};

TEST_F(SnmpWalkTest, WalksOneSubtreeInOrderAndStopsWhereItEnds) {
  const auto walk = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.2", "public");
  EXPECT_EQ(walk.End, TSnmpWalkEnd::Done);
  EXPECT_EQ(Names(walk), (std::vector<std::string>{"1.3.6.1.2.1.25.4.2.1.2.1=init",
                                                   "1.3.6.1.2.1.25.4.2.1.2.312=sshd",
                                                   "1.3.6.1.2.1.25.4.2.1.2.4000=bash"}));
  EXPECT_EQ(Agent.Requests, 4) << "three rows and the step out of the subtree";

  // The last subtree of the MIB ends with the agent's noSuchName.
  const auto last = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.4", "public");
  EXPECT_EQ(last.End, TSnmpWalkEnd::Done);
  EXPECT_EQ(last.Rows.size(), 1U);
  const auto none = Query.Walk("192.0.2.62", "1.3.6.1.4.1", "public");
  EXPECT_EQ(none.End, TSnmpWalkEnd::Done);
  EXPECT_TRUE(none.Rows.empty());
}

TEST_F(SnmpWalkTest, WalksThatCannotFinish) {
  Agent.Answers = 2;
  auto walk = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.2", "public");
  EXPECT_EQ(walk.End, TSnmpWalkEnd::NoAnswer);
  EXPECT_EQ(walk.Rows.size(), 2U) << "the rows read before the silence stay";

  Agent.Answers = 1000;
  Agent.Requests = 0;
  Agent.Stuck = Oid("1.3.6.1.2.1.25.4.2.1.2.5");
  walk = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.2", "public");
  EXPECT_EQ(walk.End, TSnmpWalkEnd::BadAnswer);
  EXPECT_EQ(Agent.Requests, 2) << "an agent that does not move on is left at once";

  Agent.Stuck.reset();
  TSnmpWalkLimits twoRows;
  twoRows.MaxRows = 2;
  walk = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.2", "public", twoRows);
  EXPECT_EQ(walk.End, TSnmpWalkEnd::TooMany);
  EXPECT_EQ(walk.Rows.size(), 2U);

  Agent.Requests = 0;
  EXPECT_EQ(Query.Walk("pc01", "1.3.6.1.2.1", "public").End, TSnmpWalkEnd::BadInput);
  EXPECT_EQ(Query.Walk("192.0.2.62", "1.3.x", "public").End, TSnmpWalkEnd::BadInput);
  EXPECT_EQ(Agent.Requests, 0);
}

// An agent that answers every step at once, each with a large value, for ever: the walk stops
// at its byte, time or cancel limit, keeps the rows read and says which limit ended it.
TEST_F(SnmpWalkTest, EndlessAnswersStopAtTheWalksLimitsWithTheRowsRead) {
  using namespace std::chrono_literals;
  for (std::uint32_t row = 1; row <= 400; ++row)
    Agent.Mib[Oid(("1.3.6.1.2.1.25.4.2.1.2.1000" + std::to_string(row)).c_str())] =
        TFakeSnmpAgent::Bytes(std::vector<std::uint8_t>(60000, 'x'));

  TSnmpWalkLimits bytes;
  bytes.MaxBytes = 1'000'000;
  auto walk = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.2", "public", bytes);
  EXPECT_EQ(walk.End, TSnmpWalkEnd::TooLarge);
  ASSERT_GE(walk.Rows.size(), 10U);
  EXPECT_LE(walk.Rows.size(), 21U);
  EXPECT_EQ(walk.Rows.front().Value.Bytes, (std::vector<std::uint8_t>{'i', 'n', 'i', 't'}));

  TSnmpWalkLimits time;
  time.MaxTime = 150ms;
  Agent.OnRequest = [] { std::this_thread::sleep_for(10ms); };
  const auto start = std::chrono::steady_clock::now();
  walk = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.2", "public", time);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(walk.End, TSnmpWalkEnd::TooLong);
  EXPECT_GE(walk.Rows.size(), 2U);
  EXPECT_LE(walk.Rows.size(), 16U);

  os::TCancelCounter cancel{0};
  TSnmpWalkLimits cancellable;
  cancellable.Cancel = &cancel;
  Agent.Requests = 0;
  Agent.OnRequest = [&] {
    if (Agent.Requests == 5)
      cancel = 1;
  };
  walk = Query.Walk("192.0.2.62", "1.3.6.1.2.1.25.4.2.1.2", "public", cancellable);
  EXPECT_EQ(walk.End, TSnmpWalkEnd::Cancelled);
  EXPECT_EQ(walk.Rows.size(), 5U) << "the answer in flight is kept, then no further step";
  EXPECT_EQ(Agent.Requests, 5);
}

TEST_F(SnmpWalkTest, GetNextNamesTheFollowingObject) {
  net::TIPv4 address;
  ASSERT_TRUE(probes::TryParseDottedIPv4("192.0.2.62", address));
  const auto next = Query.GetNext(address, 161, Oid("1.3.6.1.2.1.1"), "public");
  ASSERT_EQ(next.Outcome, TSnmpOutcome::Value);
  EXPECT_EQ(probes::OidToText(next.Name), "1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(probes::SnmpValueText(next.Value), "host");
  const auto end = Query.GetNext(address, 161, Oid("1.3.6.1.9"), "public");
  EXPECT_EQ(end.Outcome, TSnmpOutcome::Error);
  EXPECT_EQ(end.ErrorStatus, 2);
}

} // namespace
} // namespace ostrel::remote
