#include "core/lookup/WhoisLookup.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace ostrel::lookup {
namespace {

// Servers by "host:port" with their replies; every query is recorded.
struct TFakeWhois {
  std::map<std::string, TWhoisAnswer> Replies;
  std::vector<std::pair<std::string, std::string>> Asked;
  std::mutex Lock;

  TWhoisQueryFunction Function() {
    return [this](const TWhoisEndpoint& server, const std::string& query) {
      const std::lock_guard lock(Lock);
      const std::string key = server.Host + ":" + std::to_string(server.Port);
      Asked.emplace_back(key, query);
      const auto found = Replies.find(key);
      if (found == Replies.end())
        return TWhoisAnswer{false, {}, "cannot connect", false};
      return found->second;
    };
  }
};

TWhoisAnswer Reply(std::string text) {
  return {true, std::move(text), {}, false};
}

TEST(WhoisLookupTest, SplitsQueriesAtCommasAndBlanks) {
  struct TCase {
    std::string_view Text;
    std::vector<std::string> Entries;
  };
  const TCase cases[] = {
      {"one.example, two.example", {"one.example", "two.example"}},
      {"one.example two.example", {"one.example", "two.example"}},
      {" ,a.example,,b.example ,", {"a.example", "b.example"}},
      {"\"a b\",c", {"a b", "c"}},
      {"", {}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Text);
    EXPECT_EQ(SplitWhoisQuery(item.Text), item.Entries);
  }
}

TEST(WhoisLookupTest, FindsReferrals) {
  struct TCase {
    std::string_view Reply;
    std::optional<TWhoisEndpoint> Expected;
  };
  const TCase cases[] = {
      {"Domain: x\r\n   Registrar WHOIS Server: whois.registrar.example\r\nmore",
       TWhoisEndpoint{"whois.registrar.example", 43}},
      {"registrar whois server:  127.0.0.1:4444 \nx", TWhoisEndpoint{"127.0.0.1", 4444}},
      {"Registrar WHOIS Server: whois.registrar.example", std::nullopt}, // no line end follows
      {"Registrar WHOIS Server: \r\n", std::nullopt},
      {"refer:        whois.arin.net\n", TWhoisEndpoint{"whois.arin.net", 43}},
      {"ReferralServer: whois://whois.ripe.net\n", TWhoisEndpoint{"whois.ripe.net", 43}},
      {"ReferralServer: rwhois://rwhois.example:4321\n", std::nullopt},
      {"remarks: please refer: nothing\n", std::nullopt},
      {"Domain: x\n", std::nullopt},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Reply);
    EXPECT_EQ(FindWhoisReferral(item.Reply), item.Expected);
  }
}

TEST(WhoisLookupTest, FollowsReferralsAndKeepsEveryAnswerOfTheChain) {
  TFakeWhois fake;
  fake.Replies["whois.verisign-grs.com:43"] =
      Reply("Domain Name: EXAMPLE.COM\r\nRegistrar WHOIS Server: whois.registrar.example\r\n");
  fake.Replies["whois.registrar.example:43"] = Reply("Registrant: Example Inc.\r\n");
  const TWhoisResult result = LookupWhois("www.example.com", {}, fake.Function());
  ASSERT_EQ(fake.Asked.size(), 2U);
  EXPECT_EQ(fake.Asked[0],
            (std::pair<std::string, std::string>{"whois.verisign-grs.com:43", "example.com"}));
  EXPECT_EQ(fake.Asked[1].first, "whois.registrar.example:43");
  ASSERT_EQ(result.Hops.size(), 2U);
  EXPECT_EQ(result.Hops[0].Text,
            "Domain Name: EXAMPLE.COM\nRegistrar WHOIS Server: whois.registrar.example\n");
  EXPECT_EQ(result.Hops[1].Text, "Registrant: Example Inc.\n");
  for (const auto& hop : result.Hops) {
    EXPECT_TRUE(hop.Asked);
    EXPECT_EQ(hop.Error, "");
  }
  EXPECT_EQ(result.Text, "Registrant: Example Inc.\n");
  EXPECT_TRUE(result.Found);
  EXPECT_EQ(result.Caption, "www.example.com");
}

// A peer's answer does not choose whom we contact: referrals to another port or to a local or
// private address are followed only from a first server of that kind.
TEST(WhoisLookupTest, ReferralsToOtherPortsOrLocalAddressesOnlyFromSuchAFirstServer) {
  struct TCase {
    TWhoisEndpoint First;
    std::string Referral;
    bool Followed;
  };
  const TCase cases[] = {
      {{"whois.registry.example", 43}, "whois.registrar.example", true},
      {{"whois.registry.example", 43}, "whois.registrar.example:4343", false},
      {{"whois.registry.example", 43}, "127.0.0.1", false},
      {{"whois.registry.example", 43}, "10.1.2.3", false},
      {{"whois.registry.example", 43}, "172.20.0.1", false},
      {{"whois.registry.example", 43}, "192.168.1.1", false},
      {{"whois.registry.example", 43}, "169.254.0.9", false},
      {{"whois.registry.example", 43}, "100.64.0.1", false},
      {{"whois.registry.example", 43}, "0.0.0.0", false},
      {{"whois.registry.example", 43}, "localhost", false},
      {{"whois.registry.example", 43}, "[::1]", false},
      {{"whois.registry.example", 43}, "[fd00::5]", false},
      {{"whois.registry.example", 43}, "[fe80::1]", false},
      {{"whois.registry.example", 43}, "[::ffff:192.168.0.1]", false},
      {{"whois.registry.example", 43}, "172.32.0.1", true}, // just outside 172.16/12
      {{"whois.registry.example", 43}, "[2001:db8::1]", true},
      {{"whois.registry.example", 4343}, "whois.registrar.example:4344", true},
      {{"whois.registry.example", 4343}, "10.0.0.1", false},
      {{"192.168.0.5", 43}, "10.0.0.1", true},
      {{"192.168.0.5", 43}, "10.0.0.1:4344", false},
      {{"127.0.0.1", 4343}, "127.0.0.1:4344", true},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(WhoisEndpointText(item.First) + " -> " + item.Referral);
    TFakeWhois fake;
    fake.Replies[item.First.Host + ":" + std::to_string(item.First.Port)] =
        Reply("Domain: example.com\nRegistrar WHOIS Server: " + item.Referral + "\n");
    TWhoisOptions options;
    options.FirstServer = item.First;
    const TWhoisResult result = LookupWhois("example.com", options, fake.Function());
    ASSERT_EQ(result.Hops.size(), 2U);
    EXPECT_EQ(fake.Asked.size(), item.Followed ? 2U : 1U);
    EXPECT_EQ(result.Hops[1].Asked, item.Followed);
    EXPECT_EQ(result.Hops[1].Error.starts_with("not asked: "), !item.Followed)
        << result.Hops[1].Error;
    EXPECT_TRUE(result.Found); // the first answer stands
  }
}

TEST(WhoisLookupTest, ReferralsAreBoundedAndNeverLoop) {
  struct TCase {
    std::string Name;
    std::map<std::string, std::string> Replies; // server -> the server it refers to
    std::size_t Hops;
  };
  const TCase cases[] = {
      {"refers to itself", {{"127.0.0.1:1", "127.0.0.1:1"}}, 1},
      {"two refer to each other",
       {{"127.0.0.1:1", "127.0.0.1:2"}, {"127.0.0.1:2", "127.0.0.1:1"}},
       2},
      {"endless chain",
       {{"127.0.0.1:1", "127.0.0.1:2"},
        {"127.0.0.1:2", "127.0.0.1:3"},
        {"127.0.0.1:3", "127.0.0.1:4"},
        {"127.0.0.1:4", "127.0.0.1:5"},
        {"127.0.0.1:5", "127.0.0.1:6"}},
       4},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    TFakeWhois fake;
    for (const auto& [server, next] : item.Replies)
      fake.Replies[server] = Reply("x\nRegistrar WHOIS Server: " + next + "\n");
    TWhoisOptions options;
    options.FirstServer = TWhoisEndpoint{"127.0.0.1", 1};
    const TWhoisResult result = LookupWhois("example.com", options, fake.Function());
    EXPECT_EQ(result.Hops.size(), item.Hops);
    EXPECT_EQ(fake.Asked.size(), item.Hops);
  }
}

TEST(WhoisLookupTest, AFailedReferralKeepsTheAnswerBeforeIt) {
  TFakeWhois fake;
  fake.Replies["127.0.0.1:1"] = Reply("Domain: example.com\nRegistrar WHOIS Server: 127.0.0.1:9\n");
  TWhoisOptions options;
  options.FirstServer = TWhoisEndpoint{"127.0.0.1", 1};
  const TWhoisResult result = LookupWhois("example.com", options, fake.Function());
  ASSERT_EQ(result.Hops.size(), 2U);
  EXPECT_EQ(result.Hops[1].Error, "cannot connect");
  EXPECT_NE(result.Text.find("Domain: example.com"), std::string::npos);
  EXPECT_TRUE(result.Found);
}

TEST(WhoisLookupTest, MarksAnswersWithoutARecord) {
  struct TCase {
    std::string Reply;
    bool Ok;
    bool Found;
  };
  const TCase cases[] = {
      {"No match for \"NOPE.COM\".\r\n", true, false},
      {"%ERROR:101: no entries found\n", true, false},
      {"Domain: example.com\n", true, true},
      {"", false, false},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Reply);
    TFakeWhois fake;
    if (item.Ok)
      fake.Replies["127.0.0.1:1"] = Reply(item.Reply);
    TWhoisOptions options;
    options.FirstServer = TWhoisEndpoint{"127.0.0.1", 1};
    EXPECT_EQ(LookupWhois("example.com", options, fake.Function()).Found, item.Found);
  }
}

TEST(WhoisLookupTest, DecodesAnswersAndNeutralisesControlCharacters) {
  struct TCase {
    std::string Bytes;
    std::string Text;
  };
  const TCase cases[] = {
      {"Stra\xc3\x9f"
       "e\r\n",
       "Stra\xc3\x9f"
       "e\n"}, // UTF-8 kept
      {"Stra\xdf"
       "e\r\n",
       "Stra\xc3\x9f"
       "e\n"}, // Latin-1 read as such
      {"red\x1b[31mtext\x07\n", "red\xef\xbf\xbd[31mtext\xef\xbf\xbd\n"},
      {"a\tb\rc\x7f", "a\tb\nc\xef\xbf\xbd"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Bytes);
    TFakeWhois fake;
    fake.Replies["127.0.0.1:1"] = Reply(item.Bytes);
    TWhoisOptions options;
    options.FirstServer = TWhoisEndpoint{"127.0.0.1", 1};
    EXPECT_EQ(LookupWhois("example.com", options, fake.Function()).Text, item.Text);
  }
}

TEST(WhoisLookupTest, ConvertsNamesToAddressesWhenAsked) {
  TFakeWhois fake;
  fake.Replies["whois.arin.net:43"] = Reply("NetRange: 93.0.0.0\n");
  fake.Replies["whois.ripe.net:43"] = Reply("inetnum: 93.184.216.34\n");
  fake.Replies["whois.verisign-grs.com:43"] = Reply("Domain Name: EXAMPLE.COM\n");
  const TNameToAddress resolve = [](const std::string& name) {
    return name == "example.com" ? std::string("93.184.216.34") : std::string();
  };
  TWhoisOptions options;
  options.ConvertToAddress = true;
  const TWhoisResult converted = LookupWhois("example.com", options, fake.Function(), resolve);
  EXPECT_EQ(converted.Caption, "93.184.216.34 (example.com)");
  EXPECT_EQ(fake.Asked.back(),
            (std::pair<std::string, std::string>{"whois.ripe.net:43", "93.184.216.34"}));

  const TWhoisResult unresolved = LookupWhois("other.com", options, fake.Function(), resolve);
  EXPECT_EQ(unresolved.Caption, "other.com");
  EXPECT_EQ(fake.Asked.back().first, "whois.verisign-grs.com:43");
}

TEST(WhoisLookupTest, LooksSeveralEntriesUpInTheirOrder) {
  TFakeWhois fake;
  fake.Replies["127.0.0.1:1"] = Reply("answer\n");
  TWhoisOptions options;
  options.FirstServer = TWhoisEndpoint{"127.0.0.1", 1};
  const auto results =
      LookupWhoisAll({"a.example", "b.example", "c.example"}, options, fake.Function());
  ASSERT_EQ(results.size(), 3U);
  EXPECT_EQ(results[0].Entry, "a.example");
  EXPECT_EQ(results[2].Entry, "c.example");
  EXPECT_EQ(fake.Asked.size(), 3U);
}

} // namespace
} // namespace ostrel::lookup
