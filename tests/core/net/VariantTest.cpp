#include "core/net/Variant.h"
#include "core/net/IPv4VariantType.h"
#include "core/net/IPv6Object.h"
#include "core/net/IPv6VariantType.h"
#include "core/os/UrlOpener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ostrel::net {
namespace {

class TRecordingUrlOpener : public os::IUrlOpener {
public:
  void OpenUrl(const std::string& url) override { Urls.push_back(url); }
  std::vector<std::string> Urls;
};

TVariant V6(const char* text) {
  return TVariant(StrToIPv6(text));
}

std::string Text6(const TVariant& value) {
  return IPv6ToStrCompressed(value.Get<TIPv6>());
}

// Runs action and returns the message of the exception of type TError it raises.
template <typename TError, typename TAction> std::string MessageOf(TAction action) {
  try {
    action();
  } catch (const TError& error) {
    return error.what();
  }
  return "<no exception>";
}

TEST(VariantTest, VarToIPv4TakesAddressesFloatsTextAndUnsignedNumbers) {
  struct TCase {
    std::string Name;
    TVariant Value;
    std::string Expected;
  };
  const TCase cases[] = {
      {"IPv4", TVariant(TIPv4::FromOctets(10, 1, 2, 3)), "10.1.2.3"},
      {"String", TVariant("192.168.1.10"), "192.168.1.10"},
      {"String with a bad part", TVariant("10.x.1.1"), "10.0.1.1"},
      {"Byte", TVariant(std::uint8_t{7}), "0.0.0.7"},
      {"Word", TVariant(std::uint16_t{0x0102}), "0.0.1.2"},
      {"LongWord", TVariant(std::uint32_t{3232235786U}), "192.168.1.10"},
      {"Double 0", TVariant(0.0), "0.0.0.0"},
      {"Double 1", TVariant(1.0), "255.255.255.255"},
      // 0.5 * (2^32 - 1) lies exactly half-way and rounds to the even neighbour.
      {"Double half", TVariant(0.5), "128.0.0.0"},
      {"Single half", TVariant(0.5F), "128.0.0.0"},
      {"Extended quarter", TVariant(0.25L), "64.0.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IPv4ToStr(VarToIPv4(c.Value)), c.Expected);
    TIPv4 out;
    EXPECT_TRUE(TryVarToIPv4(c.Value, out));
    EXPECT_EQ(IPv4ToStr(out), c.Expected);
  }
}

TEST(VariantTest, VarToIPv4RaisesForOtherKindsAndBadValues) {
  struct TCase {
    std::string Name;
    TVariant Value;
    std::string Message;
  };
  const TCase cases[] = {
      {"Empty", TVariant(), "Invalid format type for IPv4"},
      {"Null", TVariant::MakeNull(), "Invalid format type for IPv4"},
      {"Boolean", TVariant(true), "Invalid format type for IPv4"},
      {"Integer", TVariant(std::int32_t{5}), "Invalid format type for IPv4"},
      {"Int64", TVariant(std::int64_t{5}), "Invalid format type for IPv4"},
      {"IPv6", V6("::1"), "Invalid format type for IPv4"},
      {"short text", TVariant("1.2.3"), "'1.2.3' is not a valid IPv4 address"},
      {"fraction above 1", TVariant(1.5), "'1.5' is not a valid IPv4 address"},
      {"negative fraction", TVariant(-0.25), "'-0.25' is not a valid IPv4 address"},
      {"NaN", TVariant(std::numeric_limits<double>::quiet_NaN()),
       "'nan' is not a valid IPv4 address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageOf<EIPv4Error>([&] { (void)VarToIPv4(c.Value); }), c.Message);
    TIPv4 out = TIPv4::FromOctets(9, 9, 9, 9);
    EXPECT_FALSE(TryVarToIPv4(c.Value, out));
    EXPECT_EQ(IPv4ToStr(out), "9.9.9.9");
  }
}

TEST(VariantTest, VarToIPv6TakesAddressesFloatsAndText) {
  struct TCase {
    std::string Name;
    TVariant Value;
    std::string Expected;
  };
  const TCase cases[] = {
      {"IPv6", V6("fe80::1"), "FE80::1"},
      {"String", TVariant("fe80::1"), "FE80::1"},
      {"Double half", TVariant(0.5), "8000::"},
      {"Single quarter", TVariant(0.25F), "4000::"},
      {"Extended 1", TVariant(1.0L), "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"},
      {"Extended 0", TVariant(0.0L), "::"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IPv6ToStrCompressed(VarToIPv6(c.Value)), c.Expected);
    TIPv6 out;
    EXPECT_TRUE(TryVarToIPv6(c.Value, out));
    EXPECT_EQ(IPv6ToStrCompressed(out), c.Expected);
  }
}

TEST(VariantTest, VarToIPv6RaisesForOtherKindsAndBadValues) {
  struct TCase {
    std::string Name;
    TVariant Value;
    std::string Message;
  };
  const TCase cases[] = {
      {"Empty", TVariant(), "Invalid format type for IPv6"},
      {"Null", TVariant::MakeNull(), "Invalid format type for IPv6"},
      {"LongWord", TVariant(std::uint32_t{1}), "Invalid format type for IPv6"},
      {"IPv4", TVariant(TIPv4::FromOctets(1, 2, 3, 4)), "Invalid format type for IPv6"},
      {"bad text", TVariant("1:2:3"), "'1:2:3' is not a valid IPv6 address"},
      {"fraction above 1", TVariant(2.0), "'2' is not a valid IPv6 address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageOf<EIPv6Error>([&] { (void)VarToIPv6(c.Value); }), c.Message);
    TIPv6 out = StrToIPv6("::9");
    EXPECT_FALSE(TryVarToIPv6(c.Value, out));
    EXPECT_EQ(IPv6ToStrCompressed(out), "::9");
  }
}

TEST(VariantTest, IPv4PropertiesAreReadOnlyAndFound) {
  const TVariant address(TIPv4::FromOctets(192, 168, 1, 10));
  EXPECT_EQ(address.GetProperty("ASCARDINAL"), TVariant(std::uint32_t{3232235786U}));
  EXPECT_EQ(address.GetProperty("AsCardinal"), TVariant(std::uint32_t{3232235786U}));
  EXPECT_EQ(address.GetProperty("ASSTRING"), TVariant("192.168.1.10"));
  EXPECT_EQ(address.GetProperty("asStringOutwritten"), TVariant("192.168.001.010"));

  struct TCase {
    std::string Name;
    TVariantKind Kind;
  };
  for (const auto& c :
       {TCase{"ASEXTENDED", TVariantKind::Extended}, TCase{"ASDOUBLE", TVariantKind::Double},
        TCase{"ASSINGLE", TVariantKind::Single}}) {
    SCOPED_TRACE(c.Name);
    const TVariant fraction = address.GetProperty(c.Name);
    EXPECT_EQ(fraction.Kind(), c.Kind);
    EXPECT_NEAR(static_cast<double>(fraction.ToExtended()), 3232235786.0 / 4294967295.0, 1e-7);
  }
  // Extended and double hold enough digits to come back to the same address.
  for (const std::uint32_t value : {0U, 1U, 3232235786U, 2147483648U, 4294967294U, kMaxIPv4}) {
    SCOPED_TRACE(value);
    const TVariant original{TIPv4{value}};
    EXPECT_EQ(VarToIPv4(original.GetProperty("ASDOUBLE")).Value, value);
    EXPECT_EQ(VarToIPv4(original.GetProperty("ASEXTENDED")).Value, value);
  }

  EXPECT_EQ(MessageOf<EVariantError>([&] { (void)address.GetProperty("ASURL"); }),
            "Property 'ASURL' not supported by variant of type (IPv4)");
  TVariant writable = address;
  EXPECT_EQ(
      MessageOf<EVariantError>([&] { writable.SetProperty("AsString", TVariant("1.1.1.1")); }),
      "Property 'ASSTRING' of variant of type (IPv4) is read-only");
  EXPECT_EQ(writable, address);
  EXPECT_THROW((void)address.DoFunction("ISZERO", {}), EVariantError);
}

TEST(VariantTest, FollowOpensTheHttpUrl) {
  TRecordingUrlOpener opener;
  TVariant(TIPv4::FromOctets(192, 168, 1, 10)).DoProcedure("FOLLOW", {}, opener);
  V6("fe80::1").DoProcedure("Follow", {}, opener);
  EXPECT_EQ(opener.Urls,
            (std::vector<std::string>{"http://192.168.1.10/", "http://[FE80:0:0:0:0:0:0:1]/"}));

  TIPv6Object(StrToIPv6("::1")).Follow(opener);
  EXPECT_EQ(opener.Urls.back(), "http://[0:0:0:0:0:0:0:1]/");

  // Unknown names and stray arguments open nothing.
  opener.Urls.clear();
  const TVariant ipv4(TIPv4::FromOctets(10, 0, 0, 1));
  EXPECT_THROW(ipv4.DoProcedure("OPEN", {}, opener), EVariantError);
  EXPECT_THROW(ipv4.DoProcedure("FOLLOW", {TVariant("x")}, opener), EVariantError);
  EXPECT_THROW(V6("::1").DoProcedure("ISZERO", {}, opener), EVariantError);
  EXPECT_THROW(TVariant("10.0.0.1").DoProcedure("FOLLOW", {}, opener), EVariantError);
  EXPECT_TRUE(opener.Urls.empty());
}

TEST(VariantTest, IPv6PropertiesReadAndWrite) {
  const TVariant address = V6("fe80::1");
  EXPECT_EQ(address.GetProperty("ASSTRING"), TVariant("FE80:0:0:0:0:0:0:1"));
  EXPECT_EQ(address.GetProperty("ASSTRINGCOMPRESSED"), TVariant("FE80::1"));
  EXPECT_EQ(address.GetProperty("ASSTRINGOUTWRITTEN"),
            TVariant("FE80:0000:0000:0000:0000:0000:0000:0001"));
  EXPECT_EQ(V6("8000::").GetProperty("ASDOUBLE"), TVariant(0.5));
  EXPECT_EQ(V6("8000::").GetProperty("ASSINGLE"), TVariant(0.5F));
  EXPECT_EQ(V6("8000::").GetProperty("ASEXTENDED"), TVariant(0.5L));

  struct TCase {
    std::string Name;
    TVariant Value;
    std::string Expected;
  };
  const TCase writes[] = {
      {"ASSTRING", TVariant("1::2"), "1::2"},
      {"AsStringCompressed", TVariant("1:0:0:0:0:0:0:3"), "1::3"},
      {"ASSTRINGOUTWRITTEN", TVariant("::ffff:10.0.0.1"), "::FFFF:A00:1"},
      {"ASDOUBLE", TVariant(0.5), "8000::"},
      {"ASSINGLE", TVariant(0.75F), "C000::"},
      {"ASEXTENDED", TVariant(1.0L), "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"},
      {"ASEXTENDED", TVariant("0.25"), "4000::"},
  };
  for (const auto& c : writes) {
    SCOPED_TRACE(c.Name);
    TVariant target = V6("::7");
    target.SetProperty(c.Name, c.Value);
    EXPECT_EQ(Text6(target), c.Expected);
  }

  // A failed write names the text and leaves the address as it was.
  TVariant target = V6("::7");
  EXPECT_EQ(MessageOf<EIPv6Error>([&] { target.SetProperty("ASSTRING", TVariant("1:2")); }),
            "'1:2' is not a valid IPv6 address");
  EXPECT_THROW(target.SetProperty("ASDOUBLE", TVariant(1.5)), EIPv6Error);
  EXPECT_THROW(target.SetProperty("ASSINGLE", TVariant(1e300)), EIPv6Error);
  EXPECT_THROW(target.SetProperty("ASEXTENDED", TVariant("half")), EVariantError);
  EXPECT_THROW(target.SetProperty("ASURL", TVariant("x")), EVariantError);
  EXPECT_EQ(Text6(target), "::7");
}

TEST(VariantTest, IPv6Functions) {
  const TVariant address = V6("fe80:1:2:3:4:5:6:7");
  EXPECT_EQ(address.DoFunction("ASURL", {}), TVariant("http://[FE80:1:2:3:4:5:6:7]/"));
  EXPECT_EQ(V6("::").DoFunction("IsZero", {}), TVariant(true));
  EXPECT_EQ(address.DoFunction("ISZERO", {}), TVariant(false));

  struct TGroupCase {
    TVariant Index;
    std::uint16_t Expected;
  };
  const TGroupCase groups[] = {
      {TVariant(std::int32_t{0}), 0xFE80},
      {TVariant(std::int32_t{1}), 1},
      {TVariant(std::int32_t{7}), 7},
      {TVariant(std::int32_t{128}), 0xFE80},
      {TVariant("3"), 3},
      {TVariant(std::uint8_t{6}), 6},
  };
  for (const auto& c : groups) {
    SCOPED_TRACE(c.Index.ToString());
    EXPECT_EQ(address.DoFunction("GROUP", {c.Index}), TVariant(c.Expected));
  }
  EXPECT_EQ(MessageOf<EIPv6Error>(
                [&] { (void)address.DoFunction("GROUP", {TVariant(std::int32_t{8})}); }),
            "IPv6 group index 8 is out of range 0..7");
  EXPECT_THROW((void)address.DoFunction("GROUP", {TVariant(std::int32_t{-1})}), EIPv6Error);
  EXPECT_THROW((void)address.DoFunction("GROUP", {}), EVariantError);

  struct TEqualsCase {
    std::string Name;
    TVariant Value;
    bool Expected;
  };
  const TEqualsCase equals[] = {
      {"same IPv6", V6("FE80:1:2:3:4:5:6:7"), true},
      {"other IPv6", V6("fe80::"), false},
      {"same text", TVariant("fe80:1:2:3:4:5:6:0007"), true},
      {"other text", TVariant("::1"), false},
      {"Null", TVariant::MakeNull(), false},
      {"Empty", TVariant(), false},
  };
  for (const auto& c : equals) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(address.DoFunction("EQUALS", {c.Value}), TVariant(c.Expected));
  }
  EXPECT_EQ(MessageOf<EIPv6Error>([&] { (void)address.DoFunction("EQUALS", {TVariant("zz")}); }),
            "'zz' is not a valid IPv6 address");
  EXPECT_EQ(MessageOf<EVariantError>([&] { (void)address.DoFunction("FOLLOW", {}); }),
            "Method 'FOLLOW' not supported by variant of type (IPv6)");
}

TEST(VariantTest, IPv6ObjectCountsGroupsInWrittenOrder) {
  TIPv6Object object("1:2:3:4:5:6:7:8");
  EXPECT_EQ(object.Group(0), 1);
  EXPECT_EQ(object.GetGroups(7), 8);
  object.SetGroups(0, 0xABCD);
  object.SetGroups(135, 0x99); // 135 mod 128 = 7
  EXPECT_EQ(object.AsString(), "ABCD:2:3:4:5:6:7:99");
  EXPECT_THROW(object.SetGroups(8, 1), EIPv6Error);
  EXPECT_EQ(object.AsString(), "ABCD:2:3:4:5:6:7:99");

  const TIPv6Object copy(object);
  object.SetAsString("::");
  EXPECT_EQ(copy.AsString(), "ABCD:2:3:4:5:6:7:99");
  EXPECT_EQ(copy.Compare(object), 2);
  EXPECT_EQ(object.Compare(copy), 0);
  EXPECT_EQ(copy.Compare(TIPv6Object(copy.IPv6())), 1);
  EXPECT_THROW(TIPv6Object("1:2"), EIPv6Error);
}

TEST(VariantTest, IPv6Arithmetic) {
  struct TCase {
    std::string Left;
    TVariantOp Op;
    std::string Right;
    std::string Expected;
  };
  const TCase cases[] = {
      {"::1", TVariantOp::Add, "::2", "::3"},
      {"::ffff", TVariantOp::Add, "::1", "::1:0"},
      {"::ffff:ffff:ffff:ffff", TVariantOp::Add, "::1", "::1:0:0:0:0"},
      {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", TVariantOp::Add, "::2", "::1"},
      {"8000::", TVariantOp::Add, "8000::", "::"},
      {"::1:0", TVariantOp::Subtract, "::1", "::FFFF"},
      {"1::", TVariantOp::Subtract, "::1", "::FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"},
      {"::5", TVariantOp::Subtract, "::5", "::"},
      {"::1", TVariantOp::Subtract, "::2", "::"},
      {"::1", TVariantOp::Subtract, "1::", "::"},
      {"f0f0::ff", TVariantOp::And, "ff00::f", "F000::F"},
      {"f0f0::ff", TVariantOp::Or, "ff00::f00", "FFF0::FFF"},
      {"f0f0::ff", TVariantOp::Xor, "ff00::ff", "FF0::"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Left + " op " + c.Right);
    EXPECT_EQ(Text6(VariantBinaryOp(V6(c.Left.c_str()), c.Op, V6(c.Right.c_str()))), c.Expected);
  }
}

TEST(VariantTest, IPv6OperandsOfOtherKinds) {
  // Add with a string concatenates in operand order.
  EXPECT_EQ(VariantBinaryOp(V6("fe80::1"), TVariantOp::Add, TVariant("%eth0")),
            TVariant("FE80:0:0:0:0:0:0:1%eth0"));
  EXPECT_EQ(VariantBinaryOp(TVariant("to "), TVariantOp::Add, V6("::1")),
            TVariant("to 0:0:0:0:0:0:0:1"));
  EXPECT_EQ(VariantBinaryOp(TVariant("::1"), TVariantOp::Add, V6("::1")),
            TVariant("::10:0:0:0:0:0:0:1"));
  // Other operators read a string operand as an address.
  EXPECT_EQ(Text6(VariantBinaryOp(V6("::3"), TVariantOp::Xor, TVariant("::1"))), "::2");
  EXPECT_EQ(Text6(VariantBinaryOp(TVariant("::3"), TVariantOp::Subtract, V6("::1"))), "::2");
  EXPECT_THROW((void)VariantBinaryOp(V6("::3"), TVariantOp::And, TVariant("3")), EIPv6Error);
  EXPECT_THROW(
      (void)VariantBinaryOp(V6("::3"), TVariantOp::Add, TVariant(TIPv4::FromOctets(0, 0, 0, 1))),
      EIPv6Error);

  EXPECT_EQ(MessageOf<EVariantError>(
                [] { (void)VariantBinaryOp(V6("::3"), TVariantOp::Multiply, V6("::2")); }),
            "Invalid variant operation on types (IPv6) and (IPv6)");
  EXPECT_THROW((void)VariantBinaryOp(TVariant(TIPv4{1}), TVariantOp::Add, TVariant(TIPv4{1})),
               EVariantError);
  EXPECT_THROW((void)VariantBinaryOp(TVariant("a"), TVariantOp::Add, TVariant("b")), EVariantError);
}

TEST(VariantTest, CastsOfAddresses) {
  const TVariant ipv4(TIPv4::FromOctets(128, 0, 1, 2));
  EXPECT_EQ(ipv4.CastTo(TVariantKind::String), TVariant("128.0.1.2"));
  EXPECT_EQ(ipv4.CastTo(TVariantKind::LongWord), TVariant(std::uint32_t{0x80000102U}));
  EXPECT_EQ(ipv4.CastTo(TVariantKind::Int64), TVariant(std::int64_t{0x80000102}));
  EXPECT_EQ(ipv4.CastTo(TVariantKind::Double).Kind(), TVariantKind::Double);
  EXPECT_NEAR(static_cast<double>(ipv4.CastTo(TVariantKind::Single).ToExtended()), 0.5, 1e-6);
  EXPECT_EQ(TVariant(TIPv4{258}).CastTo(TVariantKind::Word), TVariant(std::uint16_t{258}));
  EXPECT_THROW((void)ipv4.CastTo(TVariantKind::Integer), EVariantError); // above 2^31 - 1
  EXPECT_THROW((void)ipv4.CastTo(TVariantKind::Byte), EVariantError);
  EXPECT_EQ(TVariant(TIPv4{1}).CastTo(TVariantKind::Boolean), TVariant(true));
  EXPECT_THROW((void)ipv4.CastTo(TVariantKind::IPv6), EIPv6Error);

  const TVariant ipv6 = V6("fe80::1");
  EXPECT_EQ(ipv6.CastTo(TVariantKind::String), TVariant("FE80:0:0:0:0:0:0:1"));
  EXPECT_THROW((void)ipv6.CastTo(TVariantKind::Double), EVariantError);
  EXPECT_THROW((void)ipv6.CastTo(TVariantKind::IPv4), EIPv4Error);

  // Casting to an address: IPv4 by the rules of VarToIPv4, IPv6 through text.
  EXPECT_EQ(TVariant("10.0.0.1").CastTo(TVariantKind::IPv4),
            TVariant(TIPv4::FromOctets(10, 0, 0, 1)));
  EXPECT_EQ(TVariant(0.5).CastTo(TVariantKind::IPv4), TVariant(TIPv4::FromOctets(128, 0, 0, 0)));
  EXPECT_EQ(TVariant("::1").CastTo(TVariantKind::IPv6), V6("::1"));
  EXPECT_EQ(MessageOf<EIPv6Error>([] { (void)TVariant(0.5).CastTo(TVariantKind::IPv6); }),
            "'0.5' is not a valid IPv6 address");

  // Copies are independent values.
  TVariant copy = ipv6;
  copy.SetProperty("ASSTRING", TVariant("::2"));
  EXPECT_EQ(Text6(ipv6), "FE80::1");
  EXPECT_EQ(Text6(copy), "::2");
}

TEST(VariantTest, ConversionsOfPlainValues) {
  struct TStringCase {
    TVariant Value;
    std::string Expected;
  };
  const TStringCase texts[] = {
      {TVariant(), ""},
      {TVariant(true), "True"},
      {TVariant(std::uint8_t{200}), "200"},
      {TVariant(std::int32_t{-5}), "-5"},
      {TVariant(std::int64_t{1} << 40), "1099511627776"},
      {TVariant(0.1), "0.1"},
      {TVariant(0.5F), "0.5"},
      {TVariant(0.25L), "0.25"},
  };
  for (const auto& c : texts) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(c.Value.ToString(), c.Expected);
  }
  EXPECT_THROW((void)TVariant::MakeNull().ToString(), EVariantError);

  struct TCastCase {
    std::string Name;
    TVariant Value;
    TVariantKind Kind;
    TVariant Expected;
  };
  const TCastCase casts[] = {
      {"hex text to Byte", TVariant("$FF"), TVariantKind::Byte, TVariant(std::uint8_t{255})},
      {"text to Integer", TVariant(" -12"), TVariantKind::Integer, TVariant(std::int32_t{-12})},
      {"1.5 rounds to even", TVariant(1.5), TVariantKind::Integer, TVariant(std::int32_t{2})},
      {"2.5 rounds to even", TVariant("2.5"), TVariantKind::Int64, TVariant(std::int64_t{2})},
      {"text to Double", TVariant("1e3"), TVariantKind::Double, TVariant(1000.0)},
      {"text to Boolean", TVariant("true"), TVariantKind::Boolean, TVariant(true)},
      {"zero to Boolean", TVariant(0.0), TVariantKind::Boolean, TVariant(false)},
      {"Word to String", TVariant(std::uint16_t{80}), TVariantKind::String, TVariant("80")},
  };
  for (const auto& c : casts) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.CastTo(c.Kind), c.Expected);
  }

  EXPECT_EQ(MessageOf<EVariantError>([] { (void)TVariant("256").CastTo(TVariantKind::Byte); }),
            "Overflow while converting variant of type (String) into type (Byte)");
  EXPECT_EQ(MessageOf<EVariantError>([] { (void)TVariant("abc").CastTo(TVariantKind::Double); }),
            "Could not convert variant of type (String) into type (Extended)");
  EXPECT_THROW((void)TVariant(-1.0).CastTo(TVariantKind::LongWord), EVariantError);
  EXPECT_THROW((void)TVariant(1e300).CastTo(TVariantKind::Single), EVariantError);
  EXPECT_THROW((void)TVariant(1e30).CastTo(TVariantKind::Int64), EVariantError);
  EXPECT_THROW((void)TVariant(1).CastTo(TVariantKind::Null), EVariantError);
  EXPECT_THROW((void)TVariant(1.0).Get<std::string>(), EVariantError);
}

TEST(VariantTest, CompareUsesTheAddressOrder) {
  struct TCase {
    std::string Name;
    TVariant Left;
    TVariant Right;
    TVariantRelation Expected;
  };
  const TCase cases[] = {
      {"IPv4 unsigned", TVariant(TIPv4::FromOctets(128, 0, 0, 0)),
       TVariant(TIPv4::FromOctets(1, 0, 0, 0)), TVariantRelation::Greater},
      {"IPv4 equal", TVariant(TIPv4{5}), TVariant(TIPv4{5}), TVariantRelation::Equal},
      {"IPv4 and text", TVariant(TIPv4::FromOctets(10, 0, 0, 2)), TVariant("10.0.0.10"),
       TVariantRelation::Less},
      {"text and IPv4", TVariant("10.0.0.10"), TVariant(TIPv4::FromOctets(10, 0, 0, 2)),
       TVariantRelation::Greater},
      {"IPv6 by A first", V6("2::"), V6("1:ffff::"), TVariantRelation::Greater},
      {"IPv6 and text", V6("::1"), TVariant("0:0:0:0:0:0:0:1"), TVariantRelation::Equal},
      {"numbers", TVariant(std::int32_t{-1}), TVariant(std::uint32_t{1}), TVariantRelation::Less},
      {"number and text", TVariant(10.5), TVariant("9"), TVariantRelation::Greater},
      {"texts by bytes", TVariant("10"), TVariant("9"), TVariantRelation::Less},
      {"both Null", TVariant::MakeNull(), TVariant::MakeNull(), TVariantRelation::Equal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CompareVariants(c.Left, c.Right), c.Expected);
  }
  EXPECT_THROW((void)CompareVariants(TVariant::MakeNull(), TVariant(1)), EVariantError);
  EXPECT_THROW((void)CompareVariants(V6("::1"), TVariant("1.2.3.4")), EIPv6Error);
  EXPECT_THROW((void)CompareVariants(TVariant(TIPv4{1}), TVariant(std::int32_t{1})), EIPv4Error);
}

} // namespace
} // namespace ostrel::net
