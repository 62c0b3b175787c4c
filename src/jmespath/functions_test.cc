/*
 * Checks built-in functions from the outside: RunCases searches each row's document with its
 * expression and compares the printed result with the expected text. Three tables cover numbers,
 * strings and types, and arrays and objects. The last test builds larger arrays in code. These
 * tests expect success, so a search that returns an error fails its test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jmespath/jmespath.h"

namespace orvex::jmespath {
namespace {

struct Case {
  const char* expression;
  const char* document;
  const char* expected;  // the exact compact JSON printed for the result
};

void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const std::string name = std::string(c.expression) + " on " + c.document;
    auto result = Search(c.expression, Json::parse(c.document));
    // A fatal assertion leaves only this helper, so the first row that returns an error skips the
    // rest of its table. A wrong value below lets the following rows run.
    ASSERT_TRUE(result.has_value()) << name << ": " << result.error().text;
    // Compares text because nlohmann treats 2 and 2.0 as equal values though they print
    // differently. The expected text is not parsed, so its spacing and member order must match
    // exactly.
    EXPECT_EQ(result->dump(), c.expected) << name;
  }
}

// The magnitude of -9223372036854775808 is one more than a signed 64-bit integer can hold, so abs
// must return it unsigned. An empty array sums to 0 but has a null average and maximum. Equal
// extremes keep the first one: max of [2, 2.0] prints 2. Text that is no number gives null, not an
// error.
TEST(FunctionsTest, Numbers) {
  RunCases({
      {"abs(@)", "-3", "3"},
      {"abs(@)", "-2.5", "2.5"},
      {"abs(@)", "-9223372036854775808", "9223372036854775808"},
      {"abs(@)", "18446744073709551615", "18446744073709551615"},
      {"avg(@)", "[1, 2]", "1.5"},
      {"avg(@)", "[]", "null"},
      {"ceil(@)", "1.2", "2"},
      {"ceil(@)", "-1.2", "-1"},
      {"floor(@)", "-1.2", "-2"},
      {"floor(@)", "7", "7"},
      {"ceil(@)", "1e300", "1e+300"},
      {"sum(@)", "[1, 2, 3]", "6"},
      {"sum(@)", "[1, 2.5]", "3.5"},
      {"sum(@)", "[]", "0"},
      {"sum(@)", "[9223372036854775807, 1]", "9223372036854775808"},  // exact, as python's integers
      {"max(@)", "[1, 3.5, 2]", "3.5"},
      {"min(@)", "[2, -1, 0]", "-1"},
      {"max(@)", "[2, 2.0]", "2"},
      {"min(@)", "[2.0, 2]", "2.0"},
      {"max(@)", "[]", "null"},
      {"to_number(@)", R"("12")", "12"},
      {"to_number(@)", R"("-1.5e2")", "-150.0"},
      {"to_number(@)", R"(" 7 ")", "7"},
      {"to_number(@)", R"("12abc")", "null"},
      {"to_number(@)", R"("")", "null"},
      {"to_number(@)", R"("true")", "null"},
      {"to_number(@)", "3.5", "3.5"},
      {"to_number(@)", "[1]", "null"},
      {"to_number(@)", "false", "null"},
  });
}

// contains compares values: 1 finds 1.0, but is not found in the string "1". length and reverse
// work on code points, so characters of one, two, three and four bytes together count as 4. The
// expected text of the first reverse case is split because b and a are hex digits that would
// extend the escape before them.
TEST(FunctionsTest, StringsAndTypes) {
  RunCases({
      {"contains(@, 'ell')", R"("hello")", "true"},
      {"contains(@, '')", R"("hello")", "true"},
      {"contains(@, `1`)", R"("1")", "false"},
      {"contains(@, `1`)", "[1.0, 2]", "true"},
      {"contains(@, `{\"b\": 1, \"a\": 2}`)", R"([{"a": 2, "b": 1}])", "true"},
      {"contains(@, `null`)", "[]", "false"},
      {"starts_with(@, 'he')", R"("hello")", "true"},
      {"ends_with(@, 'he')", R"("hello")", "false"},
      {"ends_with(@, '')", R"("")", "true"},
      {"join('-', @)", R"(["a", "b", "c"])", R"("a-b-c")"},
      {"join('-', @)", "[]", R"("")"},
      {"length(@)", R"("h\u00e9\u4e2d\ud83d\ude00")", "4"},
      {"length(@)", R"({"a": 1, "b": 2})", "2"},
      {"length(@)", "[[], []]", "2"},
      {"reverse(@)", R"("ab\u00e9\ud83d\ude00")", "\"\xF0\x9F\x98\x80\xC3\xA9" "ba\""},
      {"reverse(@)", "[1, [2], 3]", "[3,[2],1]"},
      {"reverse(@)", "[]", "[]"},
      {"to_string(@)", R"("already")", R"("already")"},
      {"to_string(@)", R"({"b": [1, 2.5, null], "a": "\u00e9"})",
       R"("{\"b\":[1,2.5,null],\"a\":\"é\"}")"},
      {"to_string(@)", "1.0", R"("1.0")"},
      {"to_string(@)", "null", R"("null")"},
      {"to_string([a, b])", R"({"a": 1})", R"("[1,null]")"},
      {"to_array(@)", "1", "[1]"},
      {"to_array(@)", "[1]", "[1]"},
      {"to_array(@)", "null", "[null]"},
      {"[type(@), type(a), type(b), type(c), type(d), type(e), type(f)]",
       R"({"a": 1.5, "b": "x", "c": true, "d": [], "e": {}, "f": null})",
       R"(["object","number","string","boolean","array","object","null"])"},
      {"not_null(a, b, c)", R"({"b": false, "c": 1})", "false"},
      {"not_null(a)", "{}", "null"},
  });
}

// A key that merge overwrites keeps its first position: x becomes null but still comes before y
// and z. map keeps null results, so three elements give three, where a projection would drop the
// null. Sorting by to_number(k) puts "9" before "10", the opposite of string order.
TEST(FunctionsTest, ArraysAndObjects) {
  RunCases({
      {"keys(@)", R"({"b": 1, "a": 2})", R"(["b","a"])"},
      {"values(@)", R"({"b": 1, "a": [2]})", "[1,[2]]"},
      {"keys(@)", "{}", "[]"},
      {"merge(@)", R"({"a": 1})", R"({"a":1})"},
      {"merge(a, b, c)", R"({"a": {"x": 1, "y": 2}, "b": {"y": 3, "z": 4}, "c": {"x": null}})",
       R"({"x":null,"y":3,"z":4})"},
      {"map(&a, @)", R"([{"a": 1}, {}, {"a": [2]}])", "[1,null,[2]]"},
      {"map(&[a, b], @)", R"([{"a": 1, "b": 2}])", "[[1,2]]"},
      {"map(&@, @)", "[]", "[]"},
      {"sort(@)", "[3, 1.5, -2, 1]", "[-2,1,1.5,3]"},
      {"sort(@)", "[2.0, 1, 2]", "[1,2.0,2]"},
      // Code point order: upper case before lower, then non-ASCII.
      {"sort(@)", R"(["b", "a", "B", "\u00e9", "aa", ""])",
       "[\"\",\"B\",\"a\",\"aa\",\"b\",\"\xC3\xA9\"]"},
      {"sort(@)", "[]", "[]"},
      {"max(@)", R"(["apple", "pear", "Zed"])", R"("pear")"},
      {"min(@)", R"(["apple", "pear", "Zed"])", R"("Zed")"},
      // Stable: equal keys keep their order.
      {"sort_by(@, &k)[*].n",
       R"([{"k": 2, "n": "a"}, {"k": 1, "n": "b"}, {"k": 2, "n": "c"}, {"k": 1.0, "n": "d"}])",
       R"(["b","d","a","c"])"},
      {"sort_by(@, &k)[*].n", R"([{"k": "b", "n": 1}, {"k": "a", "n": 2}, {"k": "b", "n": 3}])",
       "[2,1,3]"},
      {"sort_by(@, &k)", "[]", "[]"},
      // The first of equal extremes wins.
      {"max_by(@, &k).n", R"([{"k": 1, "n": 1}, {"k": 3, "n": 2}, {"k": 3.0, "n": 3}])", "2"},
      {"min_by(@, &k).n", R"([{"k": 1, "n": 1}, {"k": 3, "n": 2}, {"k": 1, "n": 3}])", "1"},
      {"max_by(@, &k).n", R"([{"k": "a", "n": 1}, {"k": "c", "n": 2}])", "2"},
      {"min_by(@, &k)", "[]", "null"},
      {"sort_by(@, &to_number(k))[*].k", R"([{"k": "10"}, {"k": "9"}])", R"(["9","10"])"},
      {"length(sort_by(items, &n)[?n > `1`])", R"({"items": [{"n": 3}, {"n": 1}, {"n": 2}]})",
       "2"},
  });
}

}  // namespace
}  // namespace orvex::jmespath

namespace orvex::jmespath {
namespace {

// Stability only shows past the size where library sorts switch from
// insertion sort, so these use a hundred elements.
TEST(FunctionsTest, SortsAreStableOnLargeArrays) {
  const int n = 100;
  const struct {
    const char* name;
    Json (*key)(int);
  } keys[] = {
      {"integers", [](int i) { return Json(i % 3); }},
      {"floats", [](int i) { return Json(i % 3 + 0.5); }},
      {"strings", [](int i) { return Json(std::string(1, static_cast<char>('c' - i % 3))); }},
  };
  for (const auto& k : keys) {
    Json records = Json::array();
    // nlohmann reads the two key and value pairs as an object. n records the input position, which
    // shows how equal keys end up ordered.
    for (int i = 0; i < n; ++i) records.push_back({{"k", k.key(i)}, {"n", i}});
    auto sorted = Search("sort_by(@, &k)[*].n", records);
    ASSERT_TRUE(sorted.has_value()) << k.name;
    Json expected = Json::array();
    // Numeric keys rise with i % 3, so the groups come out as 0, 1, 2. String keys fall from "c"
    // to "a", so group 2 comes first.
    const int ascending[3] = {k.name[0] == 's' ? 2 : 0, 1, k.name[0] == 's' ? 0 : 2};
    for (int group : ascending) {
      // Input order within a group is every third index: group 1 gives 1, 4, 7 and so on to 97.
      for (int i = group; i < n; i += 3) expected.push_back(i);
    }
    EXPECT_EQ(sorted->dump(), expected.dump()) << k.name;
  }
  // sort(): 2 and 2.0 are equal keys that print apart.
  Json numbers = Json::array();
  for (int i = 0; i < n; ++i) numbers.push_back(i % 2 ? Json(2.0) : Json(2));
  numbers.push_back(1);
  auto sorted = Search("sort(@)", numbers);
  ASSERT_TRUE(sorted.has_value());
  Json expected = Json::array({1});
  // The 1 was added last and must come first; the hundred equal keys follow it in input order,
  // alternating 2 and 2.0.
  for (int i = 0; i < n; ++i) expected.push_back(numbers[i]);
  EXPECT_EQ(sorted->dump(), expected.dump());
}

}  // namespace
}  // namespace orvex::jmespath
