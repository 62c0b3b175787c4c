/*
 * Holds JsonChecker to the verdict of IndentJson, which serves as the reference for what counts as
 * valid JSON. The same texts go to both, and the checker gets them in pieces of several sizes, so
 * state lost at a piece boundary shows up as a disagreement. The texts come from a fixed list and
 * from small changes to two valid seeds. Cut positions are compared with those of a simple scanner
 * kept here, and Reset is tried after an unfinished and after a finished text.
 */
#include "util/json_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/json_indent.h"

namespace orvex::util {
namespace {

// `piece` must not be 0, or the loop would not advance. An empty text feeds nothing, so the
// verdict is then that of a fresh checker.
bool CheckedInPieces(std::string_view text, size_t piece) {
  JsonChecker checker;
  for (size_t i = 0; i < text.size(); i += piece) checker.Feed(text.substr(i, piece));
  return checker.Valid();
}

bool Indents(std::string_view text) { return IndentJson(text, "", "  ").has_value(); }

// The documents the checker and the re-indenter must judge alike, valid
// and not, whatever the cuts between pieces.
const std::vector<std::string>& Documents() {
  static const std::vector<std::string> docs = [] {
    std::vector<std::string> d = {
        "", " ", "{}", "[]", "{ }", "[ ]", " \n\t\r{}\r\n", "0", "-0", "01", "-01", "1.", "1.5", "-1.5e+10",
        "1E5", "1e", "1e+", "1.e3", "-", "+1", ".5", "0x10", "123456789012345678901234567890", "true", "false",
        "null", "tru", "nul", "truex", "True", "nan", "\"\"", "\"a\\\"b\"", "\"\\u4e2D\"", "\"\\u12g4\"",
        "\"\\u12\"", "\"\\x\"", "\"\\/\\b\\f\\n\\r\\t\\\\\"", "\"tab\there\"", "\"\x7f\xc3\xa9\xff\"",
        "\"unterminated", "\"a long plain string that spans more than eight bytes\"", "[1,]", "[,1]", "[1 2]",
        "{\"a\":1,}", "{\"a\" 1}", "{\"a\"::1}", "{'a':1}", "{1:2}", "{\"a\":1}}", "[1]]", "[1] 2", "[1] ",
        "{\"a\":[1,{\"b\":null}],\"c\":\"d\"}", "[[[]]]", "[{}]", "{\"a\":}", "[\"a\",]", "<xml/>", "]", "}",
        "{\"k\":0.25e-3,\"m\":[true,false,null],\"n\":\"\\\"\"}", "[0,-0,0.0,1e0]", "[01]", "[1.0e]", "[-]",
    };
    // Nesting at the limit and one past it.
    for (int depth : {kMaxJsonNesting, kMaxJsonNesting + 1}) {
      // First `depth` lists, then `depth` levels again with an object as the innermost, so the
      // limit is tried on both kinds of container.
      d.push_back(std::string(depth, '[') + std::string(depth, ']'));
      d.push_back(std::string(depth - 1, '[') + "{}" + std::string(depth - 1, ']'));
    }
    return d;
  }();
  return docs;
}

TEST(JsonCheckerTest, JudgesAsTheIndenterInAnyPieces) {
  for (const auto& doc : Documents()) {
    const bool want = Indents(doc);
    // Pieces of one byte split every escape, literal and number. doc.size() + 1 feeds the text
    // whole and stays above 0 for the empty document.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{9}, doc.size() + 1}) {
      EXPECT_EQ(CheckedInPieces(doc, piece), want) << "piece " << piece << ": " << doc.substr(0, 80);
    }
  }
}

// Every one-byte change of a few valid documents, judged alike.
TEST(JsonCheckerTest, JudgesEveryOneByteChangeAsTheIndenter) {
  const std::string seeds[] = {
      R"({"servers":[{"id":"s-1","size":12,"price":-1.5e3,"ok":true,"tags":["a\n\u00e9"],"m":null}],"n":{}})",
      R"([0, -0.5, "x\\y", false, [], {"a" : [1]}])",
  };
  const std::string bytes = "{}[]\":,\\ \t\n0-+.eEu9tfnal\x01\x80x/";
  for (const auto& seed : seeds) {
    for (size_t i = 0; i < seed.size(); ++i) {
      // At each position: the byte dropped, the text cut off before it, then for each of `bytes`
      // the byte replaced and one inserted before it. At i = 0 the cut-off text is empty.
      std::vector<std::string> changed = {seed.substr(0, i) + seed.substr(i + 1), seed.substr(0, i)};
      for (char b : bytes) {
        changed.push_back(seed.substr(0, i) + b + seed.substr(i + 1));
        changed.push_back(seed.substr(0, i) + b + seed.substr(i));
      }
      for (const auto& doc : changed) {
        const bool want = Indents(doc);
        EXPECT_EQ(CheckedInPieces(doc, doc.size() + 1), want) << doc;
        EXPECT_EQ(CheckedInPieces(doc, 5), want) << doc;
      }
    }
  }
}

TEST(JsonCheckerTest, ResetStartsANewText) {
  JsonChecker checker;
  // Stops where a member value is due. If the open object survived Reset, "[1]" would be read as
  // that value and the text would stay unfinished.
  checker.Feed("{\"a\":");
  checker.Reset();
  checker.Feed("[1]");
  EXPECT_TRUE(checker.Valid());
  checker.Reset();
  EXPECT_FALSE(checker.Valid());
}

// Every comma outside strings, read byte by byte: where a cut may go.
std::vector<std::pair<size_t, size_t>> CommasOutsideStrings(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> out;
  // Unsigned, so the text must be balanced: a stray close would wrap it around. For "[1,2]" the
  // result is the single pair (3, 1): the offset just past the comma and the one open list.
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') inString = true;
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    if (c == ',') out.emplace_back(i + 1, depth);
  }
  return out;
}

// Cuts fall just after commas outside strings, at least `every` bytes
// apart, the first at the first such comma from `every` on, whatever the
// pieces the text came in.
TEST(JsonCheckerTest, CutsAfterCommasOutsideStrings) {
  const std::string docs[] = {
      R"({"a": [1, 2, {"b,c": "x\",y", "d": [[], {}]}], "e": "\\", "f": 3, "g": [4,5,6]})",
      R"([{"k":"v"},{"k":"w, \"u\""},{"k":[1,[2,[3,4]]]}, 5 , 6,7])",
      R"("a, b, c")",
      "[1]",
  };
  for (const std::string& doc : docs) {
    const auto commas = CommasOutsideStrings(doc);
    // With 1 each comma gives a cut, since the next one is at least a byte further on; 1000 is
    // longer than each document and gives none.
    for (size_t every : {1, 2, 9, 30, 1000}) {
      std::vector<std::pair<size_t, size_t>> want;
      size_t next = every;
      for (const auto& [at, depth] : commas) {
        if (at < next) continue;
        want.emplace_back(at, depth);
        // The distance counts from the cut itself, not from multiples of `every`. For "[4,5,6]"
        // and 3, the comma ending at 3 is taken, next becomes 6, and the one ending at 5 is passed
        // over.
        next = at + every;
      }
      for (size_t piece : {1, 3, 64}) {
        JsonChecker checker(every);
        for (size_t i = 0; i < doc.size(); i += piece) checker.Feed(std::string_view(doc).substr(i, piece));
        ASSERT_TRUE(checker.Valid()) << doc;
        std::vector<std::pair<size_t, size_t>> got;
        for (const JsonCut& cut : checker.Cuts()) got.emplace_back(cut.at, cut.depth);
        EXPECT_EQ(got, want) << doc << " every " << every << " in pieces of " << piece;
      }
    }
  }
  // Offsets must start again at 0 and the old cuts must go: otherwise the list would hold more
  // than one cut, or the new one would count the seven bytes fed before.
  JsonChecker checker(1);
  checker.Feed("[1,2,3]");
  checker.Reset();
  checker.Feed("[4, 5]");
  ASSERT_EQ(checker.Cuts().size(), 1u);
  EXPECT_EQ(checker.Cuts()[0].at, 3u);
}

}  // namespace
}  // namespace orvex::util
