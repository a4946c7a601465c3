#include "core/remote/SnmpQuery.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace ostrel::remote {
namespace {

using TBytes = std::vector<std::uint8_t>;
constexpr std::int32_t kId = 0x01234567;

// A GetResponse to request id `id` with one binding whose value element is `value`.
TBytes Reply(std::int32_t id, const TBytes& value, std::uint8_t errorStatus = 0,
             std::uint8_t version = 0) {
  TBytes binding = {0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00};
  binding.insert(binding.end(), value.begin(), value.end());
  auto wrap = [](std::uint8_t tag, const TBytes& content) {
    TBytes out{tag, static_cast<std::uint8_t>(content.size())};
    out.insert(out.end(), content.begin(), content.end());
    return out;
  };
  const auto unsignedId = static_cast<std::uint32_t>(id);
  TBytes pdu = {0x02,
                0x04,
                static_cast<std::uint8_t>(unsignedId >> 24),
                static_cast<std::uint8_t>(unsignedId >> 16),
                static_cast<std::uint8_t>(unsignedId >> 8),
                static_cast<std::uint8_t>(unsignedId),
                0x02,
                0x01,
                errorStatus,
                0x02,
                0x01,
                static_cast<std::uint8_t>(errorStatus != 0 ? 1 : 0)};
  const TBytes bindings = wrap(0x30, wrap(0x30, binding));
  pdu.insert(pdu.end(), bindings.begin(), bindings.end());
  TBytes message = {0x02, 0x01, version, 0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c'};
  const TBytes wrapped = wrap(0xA2, pdu);
  message.insert(message.end(), wrapped.begin(), wrapped.end());
  return wrap(0x30, message);
}

const TBytes kText = {0x04, 0x05, 'H', 'e', 'l', 'l', 'o'};

// Hands the query's accept function the queued datagrams in turn, as a socket would, and
// records what was asked.
class TFakeSnmpTransport : public os::ISnmpTransport {
public:
  std::deque<TBytes> Datagrams;
  TBytes Request;
  net::TIPv4 Address;
  std::uint16_t Port = 0;
  std::chrono::milliseconds Wait{0};
  int Calls = 0;

  TBytes Exchange(net::TIPv4 address, std::uint16_t port, const TBytes& request,
                  const std::function<bool(std::span<const std::uint8_t>)>& accept,
                  std::chrono::milliseconds wait) override {
    ++Calls;
    Address = address;
    Port = port;
    Request = request;
    Wait = wait;
    while (!Datagrams.empty()) {
      TBytes datagram = std::move(Datagrams.front());
      Datagrams.pop_front();
      if (accept(datagram))
        return datagram;
    }
    return {};
  }
};

struct SnmpQueryTest : ::testing::Test {
  TFakeSnmpTransport Transport;
  TSnmpQuery Query{Transport, kSnmpWait, [] { return kId; }};
};

TEST_F(SnmpQueryTest, SendsAGetOfTheObjectToPort161AndReadsTheValue) {
  Transport.Datagrams = {Reply(kId, kText)};
  std::string value = "old";
  ASSERT_TRUE(Query.QuerySNMP("1.3.6.1.2.1.1.1.0", "public", value, "192.0.2.30"));
  EXPECT_EQ(value, "Hello");
  EXPECT_EQ(net::IPv4ToStr(Transport.Address), "192.0.2.30");
  EXPECT_EQ(Transport.Port, 161);
  EXPECT_EQ(Transport.Wait, std::chrono::milliseconds(5000));
  const probes::TOid oids[] = {*probes::ParseOid("1.3.6.1.2.1.1.1.0")};
  EXPECT_EQ(Transport.Request, probes::EncodeSnmpGetRequest("public", kId, oids));
}

TEST_F(SnmpQueryTest, OnlyTheReplyToThisRequestCounts) {
  Transport.Datagrams = {Reply(kId + 1, {0x04, 0x05, 'O', 't', 'h', 'e', 'r'}),
                         TBytes{0x30, 0x03, 0x02, 0x01}, // garbage
                         Reply(kId, kText, 0, 1),        // SNMPv2c, not our version
                         Reply(kId, kText)};
  std::string value;
  ASSERT_TRUE(Query.QuerySNMP("1.3.6.1.2.1.1.1.0", "public", value, "192.0.2.30"));
  EXPECT_EQ(value, "Hello");

  Transport.Datagrams = {Reply(kId + 1, kText)};
  value = "kept";
  EXPECT_FALSE(Query.QuerySNMP("1.3.6.1.2.1.1.1.0", "public", value, "192.0.2.30"));
  EXPECT_EQ(value, "kept") << "no answer leaves the value alone";
}

TEST_F(SnmpQueryTest, ReplyVariants) {
  struct TCase {
    const char* What;
    TBytes Datagram;
    TSnmpOutcome Outcome;
    std::string Value;
  };
  const TCase cases[] = {
      {"time ticks", Reply(kId, {0x43, 0x02, 0x05, 0x38}), TSnmpOutcome::Value, "1336"},
      {"integer", Reply(kId, {0x02, 0x01, 0xFE}), TSnmpOutcome::Value, "-2"},
      {"empty text", Reply(kId, {0x04, 0x00}), TSnmpOutcome::Value, ""},
      {"noSuchName", Reply(kId, {0x05, 0x00}, 2), TSnmpOutcome::Error, ""},
      {"genErr", Reply(kId, {0x05, 0x00}, 5), TSnmpOutcome::Error, ""},
      {"noSuchObject", Reply(kId, {0x80, 0x00}), TSnmpOutcome::NoObject, ""},
      {"noSuchInstance", Reply(kId, {0x81, 0x00}), TSnmpOutcome::NoObject, ""},
      {"endOfMibView", Reply(kId, {0x82, 0x00}), TSnmpOutcome::NoObject, ""},
      {"no reply", {}, TSnmpOutcome::NoAnswer, ""},
  };
  for (const TCase& c : cases) {
    Transport.Datagrams.clear();
    if (!c.Datagram.empty())
      Transport.Datagrams.push_back(c.Datagram);
    const TSnmpGetResult result = Query.Get("192.0.2.30", "1.3.6.1.2.1.1.1.0", "public");
    EXPECT_EQ(result.Outcome, c.Outcome) << c.What;
    EXPECT_EQ(result.Value, c.Value) << c.What;
    Transport.Datagrams.clear();
    if (!c.Datagram.empty())
      Transport.Datagrams.push_back(c.Datagram);
    std::string value;
    EXPECT_EQ(Query.QuerySNMP("1.3.6.1.2.1.1.1.0", "public", value, "192.0.2.30"),
              c.Outcome == TSnmpOutcome::Value)
        << c.What;
  }
}

TEST_F(SnmpQueryTest, BadHostsAndObjectsSendNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"nas.lab.test", "1.3.6.1.2.1.1.1.0"},
      {"192.0.2", "1.3.6.1.2.1.1.1.0"},
      {"192.0.2.300", "1.3.6.1.2.1.1.1.0"},
      {"fd00::1", "1.3.6.1.2.1.1.1.0"},
      {"", "1.3.6.1.2.1.1.1.0"},
      {"192.0.2.30", "sysDescr.0"},
      {"192.0.2.30", "1.3..6"},
      {"192.0.2.30", ""},
  };
  for (const auto& [host, oid] : cases) {
    std::string value;
    EXPECT_FALSE(Query.QuerySNMP(oid, "public", value, host)) << host << " " << oid;
    EXPECT_EQ(Query.Get(host, oid, "public").Outcome, TSnmpOutcome::BadInput);
  }
  EXPECT_EQ(Transport.Calls, 0);
}

TEST_F(SnmpQueryTest, RequestIdsAreFreshAndRandom) {
  TFakeSnmpTransport& transport = Transport;
  TSnmpQuery query(transport);
  std::set<TBytes> requests;
  for (int i = 0; i < 20; ++i) {
    (void)query.Get("192.0.2.30", "1.3.6.1.2.1.1.1.0", "public");
    requests.insert(transport.Request);
  }
  EXPECT_EQ(requests.size(), 20U) << "the request id changes from query to query";
}

} // namespace
} // namespace ostrel::remote
