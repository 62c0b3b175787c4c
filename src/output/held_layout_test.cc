#include "output/held_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::output {
namespace {

// Records made of literal parts and values, built into a layout and into
// the text it must write.
struct Maker {
  explicit Maker(std::string_view source) : held(source) {}
  HeldLayout held;
  std::string expected;
  std::string skeleton;

  Maker& Lit(std::string_view s) {
    skeleton += s;
    expected += s;
    return *this;
  }
  Maker& Val(std::string_view s) {
    skeleton += '\0';
    held.Value(s);
    expected += s;
    return *this;
  }
  void Commit() {
    held.Commit(skeleton);
    skeleton.clear();
  }
  std::string Written(char first = '\0') {
    std::ostringstream out;
    held.WriteTo(&out, first);
    return out.str();
  }
};

TEST(HeldLayoutTest, WritesWhatWasLaidOut) {
  const std::string source = R"([{"name": "web-1", "zone": "z2"}, {"name": "db", "zone": ""}] "tail")";
  const std::string_view s(source);
  const std::string_view web = s.substr(s.find("web-1"), 5);
  const std::string_view z2 = s.substr(s.find("z2"), 2);
  const std::string_view db = s.substr(s.find("db"), 2);
  const std::string_view tail = s.substr(s.size() - 5, 5);
  const std::string copy = "web-1";  // the same bytes, elsewhere
  struct Case {
    const char* name;
    std::vector<std::vector<std::string_view>> records;  // odd places are values
  };
  const Case cases[] = {
      {"values in order", {{",\n  {\"n\": \"", web, "\", \"z\": \"", z2, "\"}"}, {",\n  {\"n\": \"", db, "\"}"}}},
      {"values back and forth", {{"", z2, " ", web, " ", tail, " ", s.substr(0, 1)}}},
      {"values of no text", {{"[", "", ",", "null", ",", copy, "]"}}},
      {"holes only", {{"", web}, {"", web}, {"", db}}},
      {"no holes", {{"\n]"}, {"\n"}}},
      {"the whole source", {{"<", s, ">"}}},
      {"one skeleton again after another", {{"a", db, "b"}, {"c", web, "d"}, {"a", z2, "b"}, {"c", tail, "d"}}},
  };
  for (const Case& c : cases) {
    Maker m(source);
    for (const auto& record : c.records) {
      for (size_t i = 0; i < record.size(); ++i) (i % 2 == 0 ? m.Lit(record[i]) : m.Val(record[i]));
      m.Commit();
    }
    EXPECT_EQ(m.Written(), m.expected) << c.name;
    EXPECT_EQ(m.Written(), "") << c.name << ": written once";
  }
}

// Random records over a random source, more of them than the kept
// skeletons and the chunks hold, some larger than a chunk, the text longer
// than a written piece: the first byte is replaced once.
TEST(HeldLayoutTest, RandomRecordsWrittenAsLaidOut) {
  std::mt19937 rng(7);
  std::string source(1 << 16, ' ');
  for (char& c : source) c = static_cast<char>('a' + rng() % 26);
  const std::string bigValue(300000, 'v');
  for (const int shapes : {3, 9000}) {
    Maker m(source);
    for (int r = 0; r < 20000; ++r) {
      m.Lit(",\n  {").Lit(std::to_string(rng() % shapes)).Lit(": ");
      for (int v = static_cast<int>(rng() % 4); v > 0; --v) {
        const size_t at = rng() % source.size();
        const size_t n = rng() % std::min<size_t>(40, source.size() - at);
        switch (rng() % 4) {
          case 0: m.Val(std::string(source.substr(at, n))); break;  // a copy
          case 1: m.Val(r % 5000 == 1 ? bigValue : "true"); break;
          default: m.Val(std::string_view(source).substr(at, n)); break;
        }
        m.Lit("\", ");
      }
      m.Lit("}");
      m.Commit();
    }
    std::string want = m.expected;
    want.front() = '[';
    EXPECT_EQ(m.Written('['), want) << shapes << " shapes";
  }
}

// Elements laid out alike whose values stand in the source are held in a
// small part of their text; elements each of its own shape, their values
// not in the source, in not much more than their text.
TEST(HeldLayoutTest, HeldInLittleAndNeverMuchMoreThanTheText) {
  std::string source;
  for (int i = 0; i < 10000; ++i) source += R"({"name": "node-)" + std::to_string(1000000 + i) + R"(", "zone": "z1"}, )";
  const std::string_view s(source);
  {
    Maker m(source);
    for (size_t at = 0; (at = source.find("node-", at)) != std::string::npos; at += 5) {
      m.Lit(",\n  {\n    \"n\": \"").Val(s.substr(at, 12)).Lit("\",\n    \"z\": \"").Val(s.substr(at + 24, 2)).Lit("\"\n  }");
      m.Commit();
    }
    EXPECT_LT(m.held.HeldBytes() * 8, m.expected.size()) << "alike";
    EXPECT_EQ(m.Written(), m.expected) << "alike";
  }
  {
    Maker m(source);
    for (int i = 1; i <= 700; ++i) {
      m.Lit(",\n  [");
      for (int k = 0; k < i; ++k) m.Lit(k == 0 ? "\n    " : ",\n    ").Val(std::to_string(k % 10));
      // A value from the source amid them: what follows must still find theirs.
      m.Lit(",\n    \"").Val(s.substr(s.find("node-", i * 40), 12)).Lit("\"\n  ]");
      m.Commit();
    }
    EXPECT_LE(m.held.HeldBytes(), m.expected.size() + m.expected.size() / 8 + (80 << 10)) << "each its own";
    EXPECT_EQ(m.Written(), m.expected) << "each its own";
  }
}

}  // namespace
}  // namespace orvex::output
