#include "core/probes/codecs/Snmp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace ostrel::probes {
namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Hex(std::string_view text) {
  TBytes bytes;
  std::string digits;
  for (const char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c)))
      digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Replies of net-snmp's snmpd 5.9 (tests/lab/roles/snmp.sh configuration) to requests with
// the ids 0x01234500 and up, dumped from the datagrams it sent.
TBytes Fixture(const std::string& name) {
  std::ifstream file(std::string(OSTREL_TEST_DATA_DIR) + "/snmp/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A GetResponse around one variable binding whose value element is given as hex.
TBytes ResponseWithValue(std::string_view valueHex) {
  const TBytes value = Hex(valueHex);
  TBytes binding = Hex("06 08 2B 06 01 02 01 01 01 00");
  binding.insert(binding.end(), value.begin(), value.end());
  auto wrap = [](std::uint8_t tag, const TBytes& content) {
    TBytes out{tag};
    if (content.size() >= 0x80)
      out.push_back(0x81);
    out.push_back(static_cast<std::uint8_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    return out;
  };
  const TBytes bindings = wrap(0x30, wrap(0x30, binding));
  TBytes pdu = Hex("02 01 07 02 01 00 02 01 00");
  pdu.insert(pdu.end(), bindings.begin(), bindings.end());
  TBytes message = Hex("02 01 00 04 06 70 75 62 6C 69 63");
  const TBytes wrappedPdu = wrap(0xA2, pdu);
  message.insert(message.end(), wrappedPdu.begin(), wrappedPdu.end());
  return wrap(0x30, message);
}

TEST(SnmpCodecTest, GetRequestBytes) {
  const TOid oids[] = {*ParseOid("1.3.6.1.2.1.1.1.0")};
  EXPECT_EQ(EncodeSnmpGetRequest("public", 0x01234500, oids),
            Hex("30 29 02 01 00 04 06 70 75 62 6C 69 63 A0 1C 02 04 01 23 45 00 02 01 00"
                "02 01 00 30 0E 30 0C 06 08 2B 06 01 02 01 01 01 00 05 00"));
}

TEST(SnmpCodecTest, RequestIdsAndLongFieldsEncode) {
  struct TCase {
    std::int32_t Id;
    const char* IdHex;
  };
  for (const TCase& c : {TCase{0, "02 01 00"}, TCase{127, "02 01 7F"}, TCase{128, "02 02 00 80"},
                         TCase{-1, "02 01 FF"}, TCase{-129, "02 02 FF 7F"},
                         TCase{0x7FFFFFFF, "02 04 7F FF FF FF"}}) {
    const TOid oids[] = {{1, 3}};
    const TBytes request = EncodeSnmpGetRequest("", c.Id, oids);
    const TBytes id = Hex(c.IdHex);
    ASSERT_GE(request.size(), 9 + id.size());
    EXPECT_EQ(TBytes(request.begin() + 9, request.begin() + 9 + static_cast<long>(id.size())), id)
        << c.Id;
  }
  // A community of 300 bytes takes a two-byte long-form length, and so does everything around it.
  const TOid oids[] = {{1, 3, 6, 1, 4, 1, 8072, 4294967295U}};
  const TBytes request = EncodeSnmpGetRequest(std::string(300, 'c'), 1, oids);
  ASSERT_GT(request.size(), 310U);
  EXPECT_EQ(TBytes(request.begin(), request.begin() + 4), Hex("30 82 01 52"));
  EXPECT_EQ(TBytes(request.begin() + 7, request.begin() + 11), Hex("04 82 01 2C"));
  // 8072 and 2^32-1 as base-128 groups.
  const TBytes tail = Hex("06 0C 2B 06 01 04 01 BF 08 8F FF FF FF 7F 05 00");
  EXPECT_EQ(TBytes(request.end() - static_cast<long>(tail.size()), request.end()), tail);
}

TEST(SnmpCodecTest, RequestRefusesWhatCannotBeSent) {
  const TOid valid[] = {{1, 3, 6}};
  const TOid invalid[] = {{1, 3, 6}, {1}};
  EXPECT_TRUE(EncodeSnmpGetRequest("public", 1, {}).empty());
  EXPECT_TRUE(EncodeSnmpGetRequest("public", 1, invalid).empty());
  EXPECT_TRUE(EncodeSnmpGetRequest(std::string(70000, 'c'), 1, valid).empty())
      << "more than one datagram holds";
}

TEST(SnmpCodecTest, OidText) {
  struct TCase {
    const char* Text;
    const char* Canonical; // nullptr: not an object identifier
  };
  const TCase cases[] = {
      {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.1.0"},
      {".1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.5.0"},
      {"0.0", "0.0"},
      {"2.999.4294967295", "2.999.4294967295"},
      {"1.39", "1.39"},
      {"", nullptr},
      {"1", nullptr},
      {"1.40", nullptr},
      {"3.1", nullptr},
      {"1.3.", nullptr},
      {"1..3", nullptr},
      {"..1.3", nullptr},
      {"1.3.06", nullptr},
      {"1.3.4294967296", nullptr},
      {"1.3.99999999999999999999", nullptr},
      {"1.3.-1", nullptr},
      {"1.3.6 ", nullptr},
      {"1.3.x", nullptr},
      {"sysDescr.0", nullptr},
  };
  for (const TCase& c : cases) {
    const auto oid = ParseOid(c.Text);
    if (c.Canonical == nullptr) {
      EXPECT_FALSE(oid.has_value()) << c.Text;
    } else {
      ASSERT_TRUE(oid.has_value()) << c.Text;
      EXPECT_EQ(OidToText(*oid), c.Canonical);
    }
  }
  std::string longest = "1.3";
  for (int i = 2; i < 128; ++i)
    longest += ".1";
  EXPECT_TRUE(ParseOid(longest).has_value());
  EXPECT_FALSE(ParseOid(longest + ".1").has_value()) << "129 arcs";
}

TEST(SnmpCodecTest, DecodesSnmpdSystemGroup) {
  const auto response = DecodeSnmpResponse(Fixture("v1-system-group.bin"));
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->Version, 0);
  EXPECT_EQ(response->Community, "public");
  EXPECT_EQ(response->RequestId, 0x01234501);
  EXPECT_EQ(response->ErrorStatus, 0);
  ASSERT_EQ(response->VarBinds.size(), 6U);
  const std::pair<const char*, const char*> expected[] = {
      {"1.3.6.1.2.1.1.1.0", "Ostrel lab agent; net-snmp on Linux"},
      {"1.3.6.1.2.1.1.2.0", "1.3.6.1.4.1.8072.3.2.10"},
      {"1.3.6.1.2.1.1.3.0", "1336"},
      {"1.3.6.1.2.1.1.4.0", "Lab Admin <admin@lab.test>"},
      {"1.3.6.1.2.1.1.5.0", "snmphost.lab.test"},
      {"1.3.6.1.2.1.1.6.0", "Rack 7, shelf 2"},
  };
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(OidToText(response->VarBinds[i].Name), expected[i].first);
    EXPECT_EQ(SnmpValueText(response->VarBinds[i].Value), expected[i].second) << i;
  }
  EXPECT_EQ(response->VarBinds[1].Value.Type, TSnmpType::ObjectId);
  EXPECT_EQ(response->VarBinds[2].Value.Type, TSnmpType::TimeTicks);
}

TEST(SnmpCodecTest, DecodesSnmpdErrorsTypesAndExceptions) {
  const auto noSuchName = DecodeSnmpResponse(Fixture("v1-nosuchname.bin"));
  ASSERT_TRUE(noSuchName.has_value());
  EXPECT_EQ(noSuchName->ErrorStatus, 2);
  EXPECT_EQ(noSuchName->ErrorIndex, 1);

  const auto interface = DecodeSnmpResponse(Fixture("v1-interface-1.bin"));
  ASSERT_TRUE(interface.has_value());
  ASSERT_EQ(interface->VarBinds.size(), 4U);
  EXPECT_EQ(interface->VarBinds[0].Value.Type, TSnmpType::OctetString);
  EXPECT_EQ(SnmpValueText(interface->VarBinds[0].Value), "") << "loopback has no MAC";
  EXPECT_EQ(interface->VarBinds[1].Value.Type, TSnmpType::Gauge32);
  EXPECT_EQ(SnmpValueText(interface->VarBinds[1].Value), "10000000");
  EXPECT_EQ(interface->VarBinds[2].Value.Type, TSnmpType::Counter32);
  EXPECT_EQ(interface->VarBinds[3].Value.Type, TSnmpType::IpAddress);
  EXPECT_EQ(SnmpValueText(interface->VarBinds[3].Value), "127.0.0.1");

  const auto v2 = DecodeSnmpResponse(Fixture("v2c-exceptions.bin"));
  ASSERT_TRUE(v2.has_value());
  EXPECT_EQ(v2->Version, 1);
  ASSERT_EQ(v2->VarBinds.size(), 3U);
  EXPECT_EQ(v2->VarBinds[0].Value.Type, TSnmpType::NoSuchObject);
  EXPECT_EQ(v2->VarBinds[1].Value.Type, TSnmpType::NoSuchInstance);
  EXPECT_TRUE(IsSnmpException(v2->VarBinds[1].Value.Type));
  EXPECT_EQ(v2->VarBinds[2].Value.Type, TSnmpType::Counter64);
  EXPECT_FALSE(IsSnmpException(v2->VarBinds[2].Value.Type));
}

TEST(SnmpCodecTest, ValueText) {
  struct TCase {
    const char* ValueHex;
    const char* Text;
  };
  const TCase cases[] = {
      {"02 01 00", "0"},
      {"02 01 FF", "-1"},
      {"02 02 FF 7F", "-129"},
      {"02 04 7F FF FF FF", "2147483647"},
      {"02 08 80 00 00 00 00 00 00 00", "-9223372036854775808"},
      {"43 04 00 9A 7E C8", "10125000"},
      {"43 04 FF FF FF FF", "4294967295"}, // the leading 0x00 left out, as some agents do
      {"41 05 00 FF FF FF FF", "4294967295"},
      {"42 01 00", "0"},
      {"46 09 00 FF FF FF FF FF FF FF FF", "18446744073709551615"},
      {"04 00", ""},
      {"04 05 48 65 6C 6C 6F", "Hello"},
      {"04 06 48 65 6C 6C 6F 00", "Hello"},              // a C terminator counted
      {"04 07 43 61 66 C3 A9 0D 0A", "Caf\xC3\xA9\r\n"}, // UTF-8 as it is
      {"04 04 43 61 66 E9", "Caf\xC3\xA9"},              // Latin-1 made UTF-8
      {"04 06 00 50 56 0A 00 0B", "00 50 56 0A 00 0B"},  // binary in hex
      {"04 03 41 1B 42", "41 1B 42"},                    // an escape is no text
      {"04 02 C2 9B", "C2 9B"},                          // nor is a C1 control
      {"44 03 9F 78 04", "9F 78 04"},
      {"40 04 C0 00 02 0B", "192.0.2.11"},
      {"06 03 2B 06 01", "1.3.6.1"},
      {"06 02 88 37", "2.999"},
      {"05 00", ""},
  };
  for (const TCase& c : cases) {
    const auto response = DecodeSnmpResponse(ResponseWithValue(c.ValueHex));
    ASSERT_TRUE(response.has_value()) << c.ValueHex;
    ASSERT_EQ(response->VarBinds.size(), 1U);
    EXPECT_EQ(SnmpValueText(response->VarBinds[0].Value), c.Text) << c.ValueHex;
  }
}

TEST(SnmpCodecTest, MalformedRepliesAreNoReply) {
  const char* const badValues[] = {
      "02 00",                            // an integer without content
      "02 09 01 00 00 00 00 00 00 00 00", // over 64 bits
      "46 09 01 FF FF FF FF FF FF FF FF", // a counter over 64 bits
      "46 0A 00 00 FF FF FF FF FF FF FF FF",
      "40 03 C0 00 02",                         // an address of three bytes
      "06 00",                                  // an empty identifier
      "06 02 2B 86",                            // a sub-identifier cut short
      "06 03 2B 80 01",                         // a padding group
      "06 06 2B 90 80 80 80 00",                // an arc of 2^32
      "06 0B 2B FF FF FF FF FF FF FF FF FF 7F", // an absurd arc
      "05 01 00",                               // NULL with content
      "80 01 00",                               // an exception with content
      "47 01 00",                               // a type SNMP has not
      "1F 01 00",                               // a multi-byte tag
  };
  for (const char* value : badValues)
    EXPECT_FALSE(DecodeSnmpResponse(ResponseWithValue(value)).has_value()) << value;

  std::string manyArcs = "06 81 81 2B";
  for (int i = 0; i < 128; ++i)
    manyArcs += " 01";
  EXPECT_FALSE(DecodeSnmpResponse(ResponseWithValue(manyArcs)).has_value()) << "130 arcs";

  const TBytes good = Fixture("v1-sysdescr.bin");
  ASSERT_TRUE(DecodeSnmpResponse(good).has_value());
  // Every cut of a real reply is no reply, and so are trailing bytes.
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(DecodeSnmpResponse(std::span(good).first(size)).has_value()) << size;
  TBytes longer = good;
  longer.push_back(0);
  EXPECT_FALSE(DecodeSnmpResponse(longer).has_value());

  const char* const badMessages[] = {
      "30 80 02 01 00 00 00",                   // indefinite length
      "30 85 00 00 00 00 05",                   // five length bytes
      "30 84 FF FF FF FF 02 01 00",             // a length far past the datagram
      "30 06 02 01 00 04 81 FF",                // a nested length past its parent
      "30 0B 02 01 00 04 00 A0 04 02 01 01 30", // a GetRequest, not a response
      // A request id over 32 bits.
      "30 16 02 01 00 04 00 A2 0F 02 05 01 00 00 00 00 02 01 00 02 01 00 30 00",
      // A binding that is not a sequence.
      "30 14 02 01 00 04 00 A2 0D 02 01 01 02 01 00 02 01 00 30 02 05 00",
  };
  // The same frame with nothing wrong in it is a reply (without bindings).
  EXPECT_TRUE(DecodeSnmpResponse(Hex("30 12 02 01 00 04 00 A2 0B 02 01 01 02 01 00 02 01 00 30 00"))
                  .has_value());
  for (const char* message : badMessages)
    EXPECT_FALSE(DecodeSnmpResponse(Hex(message)).has_value()) << message;
}

TEST(SnmpCodecTest, RandomBytesNeverCrash) {
  std::mt19937 generator(11);
  const TBytes good = Fixture("v1-system-group.bin");
  for (int round = 0; round < 2000; ++round) {
    TBytes bytes = good;
    for (int flips = 0; flips < 4; ++flips)
      bytes[generator() % bytes.size()] = static_cast<std::uint8_t>(generator());
    const auto response = DecodeSnmpResponse(bytes);
    if (!response)
      continue;
    for (const auto& binding : response->VarBinds)
      EXPECT_LE(SnmpValueText(binding.Value).size(), 3 * bytes.size());
  }
}

} // namespace
} // namespace ostrel::probes
