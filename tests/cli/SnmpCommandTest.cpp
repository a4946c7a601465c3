#include "cli/SnmpCommand.h"

#include "core/probes/codecs/Snmp.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <sstream>

namespace ostrel::cli {
namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Wrap(std::uint8_t tag, const TBytes& content) {
  TBytes out{tag, static_cast<std::uint8_t>(content.size())};
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

// A fake agent: reads our GetRequest (short lengths only, as the requests of these tests have)
// and answers from a table of OID text -> value element. Objects not in the table get
// noSuchName; with `Silent` nothing is answered. Thread-safe: the command asks concurrently.
class TFakeAgent : public os::ISnmpTransport {
public:
  std::map<std::string, TBytes> Values;
  bool Silent = false;

  TBytes Exchange(net::TIPv4, std::uint16_t port, const TBytes& request,
                  const std::function<bool(std::span<const std::uint8_t>)>& accept,
                  std::chrono::milliseconds wait) override {
    std::scoped_lock lock(FMutex);
    Requests.push_back(request);
    Waits.push_back(wait);
    EXPECT_EQ(port, 161);
    if (Silent)
      return {};
    // 30 L 02 01 00 04 C community A0 L 02 I id 02 01 00 02 01 00 30 L 30 L 06 O oid 05 00
    std::size_t at = 2 + 3;
    const std::size_t communityLength = request.at(at + 1);
    Communities.emplace_back(request.begin() + static_cast<long>(at + 2),
                             request.begin() + static_cast<long>(at + 2 + communityLength));
    at += 2 + communityLength + 2;
    const TBytes id(request.begin() + static_cast<long>(at),
                    request.begin() + static_cast<long>(at + 2 + request.at(at + 1)));
    at += id.size() + 6 + 4;
    const TBytes name(request.begin() + static_cast<long>(at),
                      request.begin() + static_cast<long>(at + 2 + request.at(at + 1)));
    const auto oid = DecodeName(name);
    const auto found = Values.find(oid);
    TBytes binding = name;
    const TBytes value = found != Values.end() ? found->second : TBytes{0x05, 0x00};
    binding.insert(binding.end(), value.begin(), value.end());
    TBytes pdu = id;
    const TBytes status = found != Values.end() ? TBytes{0x02, 0x01, 0x00, 0x02, 0x01, 0x00}
                                                : TBytes{0x02, 0x01, 0x02, 0x02, 0x01, 0x01};
    pdu.insert(pdu.end(), status.begin(), status.end());
    const TBytes bindings = Wrap(0x30, Wrap(0x30, binding));
    pdu.insert(pdu.end(), bindings.begin(), bindings.end());
    TBytes message = {0x02, 0x01, 0x00, 0x04, 0x00};
    const TBytes wrapped = Wrap(0xA2, pdu);
    message.insert(message.end(), wrapped.begin(), wrapped.end());
    const TBytes reply = Wrap(0x30, message);
    return accept(reply) ? reply : TBytes{};
  }

  std::vector<TBytes> Requests;
  std::vector<std::string> Communities;
  std::vector<std::chrono::milliseconds> Waits;

private:
  // The OID of a "06 L ..." element, read through a response the codec decodes.
  static std::string DecodeName(const TBytes& name) {
    TBytes binding = name;
    binding.push_back(0x05);
    binding.push_back(0x00);
    TBytes message = {0x02, 0x01, 0x00, 0x04, 0x00};
    TBytes pdu = {0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00};
    const TBytes bindings = Wrap(0x30, Wrap(0x30, binding));
    pdu.insert(pdu.end(), bindings.begin(), bindings.end());
    const TBytes wrapped = Wrap(0xA2, pdu);
    message.insert(message.end(), wrapped.begin(), wrapped.end());
    const auto response = probes::DecodeSnmpResponse(Wrap(0x30, message));
    return response ? probes::OidToText(response->VarBinds.at(0).Name) : std::string{};
  }

  std::mutex FMutex;
};

TBytes Text(const std::string& text) {
  TBytes value = {0x04, static_cast<std::uint8_t>(text.size())};
  value.insert(value.end(), text.begin(), text.end());
  return value;
}

using TRun = ostrel::test::TCliRun;

struct SnmpCommandTest : ::testing::Test {
  TFakeAgent Agent;

  void SetUp() override {
    Agent.Values = {
        {"1.3.6.1.2.1.1.1.0", Text("Lab switch; rev 2")},
        {"1.3.6.1.2.1.1.5.0", Text("sw1")},
        {"1.3.6.1.2.1.1.3.0", {0x43, 0x02, 0x05, 0x38}},
        {"1.3.6.1.2.1.1.4.0", Text("noc\r\nfloor 2")},
        {"1.3.6.1.2.1.1.6.0", Text("Rack 7")},
        {"1.3.6.1.2.1.2.2.1.6.2", {0x04, 0x06, 0x00, 0x50, 0x56, 0x0A, 0x00, 0x0B}},
    };
  }

  TRun Run(const TArgs& args, const char* environmentCommunity = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    TCliContext context{out, err, nullptr};
    const int code = RunSnmpWith(args, context, Agent, environmentCommunity);
    return {code, out.str(), err.str()};
  }
};

TEST_F(SnmpCommandTest, PrintsTheSystemGroupByDefault) {
  const TRun run = Run({"192.0.2.30"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "sysDescr=Lab switch; rev 2\n"
                     "sysName=sw1\n"
                     "sysUpTime=1336\n"
                     "sysContact=noc  floor 2\n"
                     "sysLocation=Rack 7\n");
  EXPECT_EQ(Agent.Requests.size(), 5U) << "one get per object";
  for (const auto& wait : Agent.Waits)
    EXPECT_EQ(wait, std::chrono::milliseconds(5000));
  for (const auto& community : Agent.Communities)
    EXPECT_EQ(community, "public");
}

TEST_F(SnmpCommandTest, ObjectsByOidOrNameAndTheirFailures) {
  const TRun run = Run(
      {"192.0.2.30", "1.3.6.1.2.1.2.2.1.6.2", "sysName", "1.3.6.1.2.1.1.99.0", "--timeout", "250"});
  EXPECT_EQ(run.Code, kExitOk);
  EXPECT_EQ(run.Out, "1.3.6.1.2.1.2.2.1.6.2=00 50 56 0A 00 0B\nsysName=sw1\n");
  EXPECT_EQ(run.Err, "ostrel-cli snmp: 1.3.6.1.2.1.1.99.0: the agent answered noSuchName\n");
  ASSERT_FALSE(Agent.Waits.empty());
  EXPECT_EQ(Agent.Waits.front(), std::chrono::milliseconds(250));

  Agent.Silent = true;
  const TRun silent = Run({"192.0.2.30", "sysName"});
  EXPECT_EQ(silent.Code, kExitNothingFound);
  EXPECT_EQ(silent.Out, "");
  EXPECT_NE(silent.Err.find("sysName: no answer within 5000 ms"), std::string::npos) << silent.Err;
}

TEST_F(SnmpCommandTest, Json) {
  const TRun run = Run({"192.0.2.30", "sysUpTime", "1.3.6.1.2.1.1.99.0", "--json"});
  EXPECT_EQ(run.Code, kExitOk);
  const auto document = nlohmann::json::parse(run.Out);
  EXPECT_EQ(document["host"], "192.0.2.30");
  ASSERT_EQ(document["objects"].size(), 2U);
  EXPECT_EQ(document["objects"][0]["name"], "sysUpTime");
  EXPECT_EQ(document["objects"][0]["oid"], "1.3.6.1.2.1.1.3.0");
  EXPECT_EQ(document["objects"][0]["type"], "TimeTicks");
  EXPECT_EQ(document["objects"][0]["value"], "1336");
  EXPECT_FALSE(document["objects"][1].contains("value"));
  EXPECT_EQ(document["objects"][1]["error"], "the agent answered noSuchName");
}

TEST_F(SnmpCommandTest, CommunityComesFromTheOptionOrTheEnvironmentAndIsNeverPrinted) {
  struct TCase {
    TArgs Args;
    const char* Environment;
    const char* Sent;
  };
  const TCase cases[] = {
      {{"192.0.2.30", "sysName"}, "s3cr3t-env", "s3cr3t-env"},
      {{"192.0.2.30", "sysName", "--community", "s3cr3t-opt"}, "s3cr3t-env", "s3cr3t-opt"},
      {{"192.0.2.30", "sysName", "--community", "s3cr3t-opt", "--json"}, nullptr, "s3cr3t-opt"},
      {{"192.0.2.30", "sysName"}, "", "public"},
      {{"192.0.2.30", "sysName"}, nullptr, "public"},
  };
  for (const TCase& c : cases) {
    Agent.Communities.clear();
    for (const bool silent : {false, true}) {
      Agent.Silent = silent;
      const TRun run = Run(c.Args, c.Environment);
      EXPECT_EQ(run.Out.find("s3cr3t"), std::string::npos) << run.Out;
      EXPECT_EQ(run.Err.find("s3cr3t"), std::string::npos) << run.Err;
    }
    ASSERT_EQ(Agent.Communities.size(), 1U);
    EXPECT_EQ(Agent.Communities[0], c.Sent);
  }
}

TEST_F(SnmpCommandTest, BadInputIsRefusedBeforeAnythingIsSent) {
  const std::pair<TArgs, const char*> cases[] = {
      {{}, "give the IPv4 address"},
      {{"--json"}, "give the IPv4 address"},
      {{"nas.lab.test"}, "'nas.lab.test' is not a valid IPv4 address"},
      {{"192.0.2.300"}, "is not a valid IPv4 address"},
      {{"192.0.2.30", "sysFoo"}, "'sysFoo' is not an object identifier"},
      {{"192.0.2.30", "1.3..6"}, "'1.3..6' is not an object identifier"},
      {{"192.0.2.30", "--timeout"}, "--timeout needs a value"},
      {{"192.0.2.30", "--community"}, "--community needs a value"},
      {{"192.0.2.30", "--timeout", "0"}, "--timeout takes milliseconds from 1 to 60000"},
      {{"192.0.2.30", "--timeout", "5s"}, "not '5s'"},
      {{"192.0.2.30", "--timeout", "99999999999999999999"}, "--timeout takes"},
      {{"192.0.2.30", "--verbose"}, "unknown option '--verbose'"},
  };
  for (const auto& [args, message] : cases) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, kExitBadInput) << message;
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
  }
  TArgs tooMany = {"192.0.2.30"};
  for (int i = 0; i < 65; ++i)
    tooMany.push_back("sysName");
  EXPECT_EQ(Run(tooMany).Code, kExitBadInput);
  EXPECT_TRUE(Agent.Requests.empty());
}

} // namespace
} // namespace ostrel::cli
