#include "core/text/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::text {
namespace {

std::string Nested(std::size_t depth, char open, char close, const std::string& inner = "1") {
  return std::string(depth, open) + inner + std::string(depth, close);
}

TEST(BoundedJsonTest, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
  struct TCase {
    std::string Text;
    bool Valid;
  };
  const TCase cases[] = {
      {Nested(kMaxJsonDepth, '[', ']'), true},
      {Nested(kMaxJsonDepth + 1, '[', ']'), false},
      {"{\"a\":" + Nested(kMaxJsonDepth - 1, '[', ']') + "}", true},
      {"{\"a\":" + Nested(kMaxJsonDepth, '[', ']') + "}", false},
      // Brackets inside strings are text, not nesting.
      {"{\"a\":\"" + std::string(1000, '[') + "\"}", true},
      // Deep nesting late in the text, after a valid start.
      {"[1,2,{\"b\":" + Nested(200, '[', ']') + "}]", false},
      {"{\"a\":", false},
      {"", false},
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    const auto parsed = ParseBoundedJson(text);
    EXPECT_EQ(!parsed.is_discarded(), valid);
  }
  EXPECT_FALSE(ParseBoundedJson(Nested(10, '[', ']'), 10).is_discarded());
  EXPECT_TRUE(ParseBoundedJson(Nested(11, '[', ']'), 10).is_discarded());
}

TEST(BoundedJsonTest, VeryDeepNestingIsRefusedWithoutExhaustingTheStack) {
  const auto parsed = ParseBoundedJson(Nested(200'000, '[', ']'));
  EXPECT_TRUE(parsed.is_discarded());
  const auto ordered =
      ParseBoundedJson<nlohmann::ordered_json>("{\"x\":" + Nested(200'000, '[', ']') + "}");
  EXPECT_TRUE(ordered.is_discarded());
}

} // namespace
} // namespace ostrel::text
