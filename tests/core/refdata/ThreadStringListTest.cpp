#include "core/refdata/ThreadStringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::refdata {
namespace {

using TLines = std::vector<std::string>;

TEST(ThreadStringListTest, GetValueByNameIgnoresCaseAndTakesTheFirstMatch) {
  TThreadStringList list;
  list.LoadFromStrings({"00-50-56=VMware, Inc.", "0a-0b-0c=first", "0A-0B-0C=second",
                        "no separator", "=empty name", "k==v", "6000-6063=X Window System"});
  struct TCase {
    std::string Name;
    std::string Value;
  };
  const std::vector<TCase> cases = {
      {"00-50-56", "VMware, Inc."},
      {"0A-0B-0C", "first"},
      {"0a-0B-0c", "first"},
      {"00-50-5", ""},      // a shorter key is no prefix match
      {"00-50-56-C0", ""},  // nor a longer one
      {"no separator", ""}, // a line without "=" has no name
      {"", "empty name"},
      {"k", "=v"},  // split at the first "="
      {"k=", ""},   // a name holding "=" never matches
      {"6001", ""}, // range keys are literal text
      {"6000-6063", "X Window System"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_EQ(list.GetValue(std::string_view(testCase.Name)), testCase.Value);
  }
}

TEST(ThreadStringListTest, IndexedAccessAndDeletion) {
  TThreadStringList list;
  EXPECT_EQ(list.GetLast(), "");
  list.DeleteLast(); // nothing to delete is no error
  list.Add("a=1");
  list.AddStrings(TLines{"b=2", "plain", "d=4"});
  ASSERT_EQ(list.Count(), 4U);
  EXPECT_EQ(list.Get(1), "b=2");
  EXPECT_EQ(list.GetName(1), "b");
  EXPECT_EQ(list.GetValue(std::size_t{1}), "2");
  EXPECT_EQ(list.GetName(2), "");
  EXPECT_EQ(list.GetValue(std::size_t{2}), "");
  EXPECT_EQ(list.GetLast(), "d=4");

  list.Delete(0);
  list.DeleteLast();
  EXPECT_EQ(list.Lines(), (TLines{"b=2", "plain"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0U);
}

TEST(ThreadStringListTest, IndexOutsideTheListRaises) {
  TThreadStringList list;
  list.Add("a=1");
  const std::vector<std::function<void()>> calls = {[&] { list.Get(1); }, [&] { list.GetName(5); },
                                                    [&] { list.GetValue(std::size_t{1}); },
                                                    [&] { list.Delete(1); }};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(calls[i](), EStringListError);
  }
  try {
    list.Get(7);
    FAIL() << "an index outside the list must raise";
  } catch (const EStringListError& error) {
    EXPECT_STREQ(error.what(), "List index out of bounds (7)");
  }
  EXPECT_EQ(list.Lines(), TLines{"a=1"}); // nothing was lost
}

TEST(ThreadStringListTest, TextSplitsAtEveryLineBreakAndWritesCrLf) {
  struct TCase {
    std::string Name;
    std::string Text;
    TLines Lines;
  };
  const std::vector<TCase> cases = {
      {"empty", "", {}},
      {"CR LF with final break", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
      {"no final break", "a=1\r\nb=2", {"a=1", "b=2"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"only a break", "\r\n", {""}},
      {"CR CR", "a\r\rb", {"a", "", "b"}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    TThreadStringList list;
    list.Add("old line");
    list.SetText(testCase.Text);
    EXPECT_EQ(list.Lines(), testCase.Lines);
  }

  TThreadStringList list;
  list.LoadFromStrings({"a=1", "", "b"});
  EXPECT_EQ(list.GetText(), "a=1\r\n\r\nb\r\n");
}

TEST(ThreadStringListTest, StreamsAndFiles) {
  TThreadStringList list;
  std::istringstream in("\xEF\xBB\xBFnaïve=1\nx=2\r\n");
  list.LoadFromStream(in);
  EXPECT_EQ(list.Lines(), (TLines{"naïve=1", "x=2"}));

  const auto path = std::filesystem::path(testing::TempDir()) / "ostrel-thread-string-list.txt";
  list.SaveToFile(path);
  {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "naïve=1\r\nx=2\r\n");
  }
  TThreadStringList copy;
  copy.Add("stale");
  copy.LoadFromFile(path);
  EXPECT_EQ(copy.Lines(), list.Lines());
  std::filesystem::remove(path);

  const auto missing = std::filesystem::path(testing::TempDir()) / "ostrel-no-such-dir" / "x.txt";
  try {
    copy.LoadFromFile(missing);
    FAIL() << "a missing file must raise";
  } catch (const EStringListError& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
  EXPECT_THROW(copy.SaveToFile(missing), EStringListError);
  EXPECT_EQ(copy.Lines(), list.Lines()); // a failed load keeps the lines
}

TEST(ThreadStringListTest, DelimitedStringSplitsStrictly) {
  struct TCase {
    std::string Value;
    char Delimiter;
    TLines Lines;
  };
  const std::vector<TCase> cases = {
      {"", ';', {}},
      {"a", ';', {"a"}},
      {"a; b;;c", ';', {"a", " b", "", "c"}},
      {"x;", ';', {"x", ""}},
      {"\"a;b\"", ';', {"\"a", "b\""}},
      {"10.0.0.1 10.0.0.2", ' ', {"10.0.0.1", "10.0.0.2"}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Value);
    TThreadStringList list;
    list.Add("old");
    list.LoadFromDelimitedString(testCase.Value, testCase.Delimiter);
    EXPECT_EQ(list.Lines(), testCase.Lines);
  }
}

TEST(ThreadStringListTest, CommaTextQuotesWhatWouldSplitAndReadsItBack) {
  struct TCase {
    TLines Lines;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a b", "c,d", "say \"hi\"", "", "e"}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\",,e"},
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Text);
    TThreadStringList list;
    list.LoadFromStrings(testCase.Lines);
    EXPECT_EQ(list.GetCommaText(), testCase.Text);
    TThreadStringList back;
    back.SetCommaText(testCase.Text);
    EXPECT_EQ(back.Lines(), testCase.Lines);
  }

  const std::vector<std::pair<std::string, TLines>> reads = {
      {"  a b , c ", {"a", "b", "c"}},
      {"a,", {"a", ""}},
      {"\"unterminated", {"unterminated"}},
  };
  for (const auto& [text, lines] : reads) {
    SCOPED_TRACE(text);
    TThreadStringList list;
    list.SetCommaText(text);
    EXPECT_EQ(list.Lines(), lines);
  }
}

TEST(ThreadStringListTest, AddingOrLoadingItselfDoesNotDeadlock) {
  TThreadStringList list;
  list.LoadFromStrings({"a", "b"});
  list.AddStrings(list);
  EXPECT_EQ(list.Lines(), (TLines{"a", "b", "a", "b"}));
  list.LoadFromStrings(list);
  EXPECT_EQ(list.Count(), 4U);

  TThreadStringList other;
  other.LoadFromStrings(list);
  other.Lock();
  other.StringList().push_back("c");
  other.Unlock();
  EXPECT_EQ(other.GetLast(), "c");
  EXPECT_EQ(list.Count(), 4U);
}

TEST(ThreadStringListTest, ConcurrentWritersAndReadersLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kLinesPerThread = 500;
  TThreadStringList list;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&list, t] {
      for (int i = 0; i < kLinesPerThread; ++i)
        list.Add("k" + std::to_string(t) + "-" + std::to_string(i) + "=" + std::to_string(i));
    });
    threads.emplace_back([&list, t] {
      for (int i = 0; i < kLinesPerThread; ++i) {
        const std::string value = list.GetValue("K" + std::to_string(t) + "-0");
        EXPECT_TRUE(value.empty() || value == "0") << value;
        list.GetLast();
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(list.Count(), static_cast<std::size_t>(kThreads * kLinesPerThread));
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(list.GetValue("k" + std::to_string(t) + "-499"), "499");
}

} // namespace
} // namespace ostrel::refdata
