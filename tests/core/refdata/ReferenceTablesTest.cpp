#include "core/refdata/ReferenceTables.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ostrel::refdata {
namespace {

// Loaded once for the whole suite, as the program does at start-up.
const TReferenceTables& Tables() {
  static const TReferenceTables kTables;
  return kTables;
}

TEST(ReferenceTablesTest, VendorOfFollowsTheLookupRules) {
  struct TCase {
    std::string Mac;
    std::string Vendor;
  };
  const std::vector<TCase> cases = {
      {"00-50-56-C0-00-08", "VMware, Inc."},
      {"00-50-56-c0-00-08", "VMware, Inc."}, // keys compare without regard to case
      {"00-50-56", "VMware, Inc."},
      {"00:50:56:C0:00:08", ""}, // keys are literal: ":" finds nothing
      {"00-50-5", ""},           // shorter than a key
      {"", ""},
      {"00-00-00-00-00-00", ""},                                   // the all-zero MAC is not known
      {"08-00-30-12-34-56", "NETWORK RESEARCH CORPORATION"},       // first of three lines
      {"00-01-C8-12-34-56", "THOMAS CONRAD CORP."},                // first of two lines
      {"68-A4-0E-00-00-01", "BSH Hausger\xC3\xA4te GmbH"},         // decoded from Windows-1252
      {"20-32-33-00-00-01", "SHENZHEN BILIAN ELECTRONIC CO.,LTD"}, // full-width comma folded
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Mac);
    EXPECT_EQ(Tables().VendorOf(testCase.Mac), testCase.Vendor);
  }
  // A MAC whose first three bytes are in no line: check the table really lacks the key.
  ASSERT_EQ(Tables().OUIList().GetValue("FF-FF-FF"), "");
  EXPECT_EQ(Tables().VendorOf("FF-FF-FF-00-00-01"), "");
}

TEST(ReferenceTablesTest, PortNameFollowsTheLookupRules) {
  struct TCase {
    std::uint16_t Port;
    std::string Name;
  };
  const std::vector<TCase> cases = {
      {80, "World Wide Web HTTP"},
      {139, "NETBIOS Session Service"},
      {445, "Microsoft-DS"},
      {3389, "MS WBT Server"},
      {8080, "HTTP Alternate (see port 80)"},
      {113, "Authentication Service"}, // the first entry with a description
      {6000, ""},                      // inside the range line "6000-6063"
      {6001, ""},
      {6666, ""}, // inside "6665-6669"
      {65535, ""},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Port);
    EXPECT_EQ(Tables().PortName(testCase.Port), testCase.Name);
  }
  EXPECT_EQ(Tables().PortList().GetValue("6000-6063"), "X Window System");
}

TEST(ReferenceTablesTest, ConcurrentLookupsAgree) {
  constexpr int kThreads = 6;
  constexpr int kLookups = 50;
  const auto& tables = Tables();
  std::vector<std::thread> threads;
  std::vector<int> wrong(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&tables, &wrong, t] {
      for (int i = 0; i < kLookups; ++i) {
        if (tables.VendorOf("00-50-56-C0-00-08") != "VMware, Inc." ||
            tables.PortName(80) != "World Wide Web HTTP")
          ++wrong[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

} // namespace
} // namespace ostrel::refdata
