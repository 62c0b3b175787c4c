/*
 * Checks the expression language itself: paths, slices, projections, filters, logic, literals and
 * the order of results. The tables go through RunCases, which compiles and searches anew for each
 * row. The last test instead compiles once and reuses the expression on several documents, and
 * covers a failing search and the lifetime of a copied expression.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "jmespath/jmespath.h"

namespace orvex::jmespath {
namespace {

struct Case {
  const char* expression;
  const char* document;
  const char* expected;  // compact JSON of the result
};

// Runs a table, naming the failing case.
void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const std::string name = std::string(c.expression) + " on " + c.document;
    auto result = Search(c.expression, Json::parse(c.document));
    ASSERT_TRUE(result.has_value()) << name << ": " << result.error().text;
    // Parsing and reprinting the expected text lets rows contain spaces. Comparing the printed
    // forms still tells 1 from 1.0, and member order counts because Json is an ordered type.
    EXPECT_EQ(result->dump(), Json::parse(c.expected).dump()) << name;
  }
}

// Negative positions count from the end, and an index out of range gives null. Slice bounds are
// clamped instead: on three elements, [10:-10:-1] starts at index 2 and runs down through 0. The
// rows with steps near the 64-bit limit must stop after one element, without the next position
// wrapping around. Slicing a string gives null.
TEST(GrammarTest, FieldsIndexesAndSlices) {
  RunCases({
      {"a", R"({"a": 1})", "1"},
      {"a.b.c", R"({"a": {"b": {"c": true}}})", "true"},
      {"a.b", R"({"a": [1]})", "null"},
      {R"("a b"."c\"d")", R"({"a b": {"c\"d": 2}})", "2"},
      {R"("\u00e9")", R"({"é": 3})", "3"},
      {"[0]", "[5, 6]", "5"},
      {"[-1]", "[5, 6]", "6"},
      {"[-3]", "[5, 6]", "null"},
      {"[2]", "[5, 6]", "null"},
      {"a[0][1]", R"({"a": [[1, 2]]})", "2"},
      {"[0]", R"({"a": 1})", "null"},
      {"[1:3]", "[0, 1, 2, 3, 4]", "[1, 2]"},
      {"[::-2]", "[0, 1, 2, 3, 4]", "[4, 2, 0]"},
      {"[3:0:-1]", "[0, 1, 2, 3, 4]", "[3, 2, 1]"},
      {"[-2:]", "[0, 1, 2, 3, 4]", "[3, 4]"},
      {"[:-10:-1]", "[0, 1, 2]", "[2, 1, 0]"},
      {"[10:-10:-1]", "[0, 1, 2]", "[2, 1, 0]"},
      {"[::9223372036854775807]", "[0, 1, 2]", "[0]"},
      {"[::-9223372036854775807]", "[0, 1, 2]", "[2]"},
      {"[1:1]", "[0, 1]", "[]"},
      {"[:]", R"("text")", "null"},
      // A slice projects: the name applies to each element.
      {"[1:].a", R"([{"a": 1}, {"a": 2}, {"a": 3}])", "[2, 3]"},
  });
}

// A projection drops null results, but a multi-select list inside it keeps its own: {"a": 1} gives
// [1, null]. Flattening removes one level, so [1, [2, [3]], null, []] becomes [1, 2, [3]]. A pipe
// ends the projection: [*].a[0] takes the first item of each list, while [*].a | [0] takes the
// first list.
TEST(GrammarTest, Projections) {
  RunCases({
      {"[*].a", R"([{"a": 1}, {"b": 2}, {"a": 3}])", "[1, 3]"},
      {"[*]", "[1, null, 2]", "[1, 2]"},
      {"[*].a", R"({"a": 1})", "null"},
      {"*.a", R"({"x": {"a": 1}, "y": {"a": 2}, "z": 3})", "[1, 2]"},
      {"*", "[1]", "null"},
      // Projections continue through names and indexes, stop at a pipe.
      {"[*].a[0]", R"([{"a": [1, 2]}, {"a": [3]}])", "[1, 3]"},
      {"[*].a | [0]", R"([{"a": [1, 2]}, {"a": [3]}])", "[1, 2]"},
      {"[*][0]", "[[1, 2], [3], []]", "[1, 3]"},
      {"[*].a[*].b", R"([{"a": [{"b": 1}, {"b": 2}]}, {"a": [{"b": 3}]}])", "[[1, 2], [3]]"},
      {"a[*].b.c", R"({"a": [{"b": {"c": 1}}, {"b": 2}]})", "[1]"},
      {"[]", "[1, [2, [3]], null, []]", "[1, 2, [3]]"},
      {"[][]", "[1, [2, [3]]]", "[1, 2, 3]"},
      {"[].a", R"([[{"a": 1}], {"a": 2}])", "[1, 2]"},
      {"a[]", R"({"a": {"b": 1}})", "null"},
      {"[*].[a, b]", R"([{"a": 1}, {"b": 2}])", "[[1, null], [null, 2]]"},
      {"*.*", R"({"x": {"a": 1}, "y": {"b": 2}})", "[[1], [2]]"},
  });
}

// Zero counts as true; null, false and empty strings, arrays or objects count as false. Ordering a
// number against a string gives null, so a filter rejects that element. Integers must compare
// exactly: 9007199254740993 and 9007199254740992 become equal once converted to double. A missing
// member is not the same as a null one when objects are compared, so {"y": null} differs from
// {"x": null}.
TEST(GrammarTest, FiltersAndComparisons) {
  RunCases({
      {"[?a > `1`].a", R"([{"a": 1}, {"a": 2}, {"a": 3}])", "[2, 3]"},
      {"[?a == `2`]", R"([{"a": 2.0}, {"a": 2}, {"a": true}])", R"([{"a": 2.0}, {"a": 2}])"},
      {"[?a != `2`].a", R"([{"a": 1}, {"a": 2}, {}])", "[1]"},
      {"[?a]", R"([{"a": 0}, {"a": ""}, {"a": []}, {"a": {}}, {"a": false}, {"a": null}])",
       R"([{"a": 0}])"},
      {"[?!a].a", R"([{"a": 0}, {"a": ""}])", R"([""])"},
      {"[?a < b]", R"([{"a": 1, "b": 2}, {"a": "x", "b": "y"}, {"a": 1, "b": "y"}])",
       R"([{"a": 1, "b": 2}, {"a": "x", "b": "y"}])"},
      {"[?a <= `1` || a >= `3`].a", R"([{"a": 1}, {"a": 2}, {"a": 3}])", "[1, 3]"},
      {"[?a > `0` && b].a", R"([{"a": 1, "b": 1}, {"a": 2}])", "[1]"},
      {"[?a == `{\"y\": 1, \"x\": [1.0]}`].n",
       R"([{"a": {"x": [1], "y": 1}, "n": 1}, {"a": {"x": [1], "y": 1, "z": null}, "n": 2}])", "[1]"},
      {"[?a == `{\"x\": null}`].n", R"([{"a": {"y": null}, "n": 1}, {"a": {"x": null}, "n": 2}])",
       "[2]"},
      {"[?@ > `9007199254740992`]", "[9007199254740993, 9007199254740992]", "[9007199254740993]"},
      {"[?@ < `0`]", "[18446744073709551615, -1]", "[-1]"},
      // A second filter runs on each element (an object), so it selects nothing;
      // after a pipe it filters the first one's result.
      {"[?a][?b].c", R"([{"a": 1, "b": 1, "c": 1}, {"a": 1, "c": 2}, {"b": 1, "c": 3}])", "[]"},
      {"[?a] | [?b].c", R"([{"a": 1, "b": 1, "c": 1}, {"a": 1, "c": 2}, {"b": 1, "c": 3}])", "[1]"},
      {"a[?b == 'x'] | [0].c", R"({"a": [{"b": "x", "c": 1}, {"b": "x", "c": 2}]})", "1"},
      {"[?a > `1`]", R"({"a": 3})", "null"},
      {"`true` < `false`", "{}", "null"},
      {"`1` < 'a'", "{}", "null"},
      {"`[1]` == `[1.0]`", "{}", "true"},
      {"`1` == `true`", "{}", "false"},
      {"a == b", "{}", "true"},
  });
}

// && binds tighter than ||: with a = 1 and no c, a || b && c gives 1, where grouping from the left
// would give null. A repeated hash key keeps the last value. Backticks around text that is not
// JSON give a plain string, and a raw string unescapes only its own quote, so \n stays two
// characters.
TEST(GrammarTest, LogicMultiSelectPipesAndLiterals) {
  RunCases({
      {"a || b", R"({"a": [], "b": 2})", "2"},
      {"a || b", R"({"a": 0, "b": 2})", "0"},
      {"a && b", R"({"a": "", "b": 2})", R"("")"},
      {"a && b", R"({"a": 1, "b": 2})", "2"},
      {"!a", R"({"a": {}})", "true"},
      {"!(a || b)", R"({"b": 1})", "false"},
      {"a || b && c", R"({"a": 1, "b": 0})", "1"},
      {"[a, b.c]", R"({"a": 1, "b": {"c": 2}})", "[1, 2]"},
      {"[a, x]", R"({"a": 1})", "[1, null]"},
      {"[a]", "null", "null"},
      // Hash keys keep the expression's order, not the document's.
      {"{z: a, y: b, x: c}", R"({"a": 1, "b": 2, "c": 3})", R"({"z": 1, "y": 2, "x": 3})"},
      {"{a: a, a: b}", R"({"a": 1, "b": 2})", R"({"a": 2})"},
      {R"({"q k": a})", R"({"a": 1})", R"({"q k": 1})"},
      {"a.{b: b}", R"({"a": null})", "null"},
      {"a.[b, c][1]", R"({"a": {"b": 1, "c": 2}})", "2"},
      {"a | b | c", R"({"a": {"b": {"c": 3}}})", "3"},
      {"a | [0]", R"({"a": [7]})", "7"},
      {"@", "[1]", "[1]"},
      {"a[?@ == `1`]", R"({"a": [1, 2, 1]})", "[1, 1]"},
      {"`[1, \"a\", {\"b\": null}]`", "{}", R"([1, "a", {"b": null}])"},
      {"`  \"padded\"  `", "{}", R"("padded")"},
      {"`with \\` tick`", "{}", R"("with ` tick")"},
      {"`legacy`", "{}", R"("legacy")"},
      {"'raw \\' quote'", "{}", R"("raw ' quote")"},
      {"'keeps \\n and \\\\'", "{}", R"("keeps \\n and \\\\")"},
      {"''", "{}", R"("")"},
      {"a.length(@)", R"({"a": "xyz"})", "3"},
      {" a . b ", R"({"a": {"b": 1}})", "1"},
  });
}

// merge replaces the value of a where it stands and appends the new key b, so the result reads z,
// a, b.
TEST(GrammarTest, ResultsKeepDocumentOrder) {
  // Projections, values() and merge() walk members in document order.
  RunCases({
      {"@", R"({"z": 1, "a": 2, "m": 3})", R"({"z": 1, "a": 2, "m": 3})"},
      {"*", R"({"z": 1, "a": 2, "m": 3})", "[1, 2, 3]"},
      {"keys(@)", R"({"z": 1, "a": 2})", R"(["z", "a"])"},
      {"merge(@, `{\"a\": 9, \"b\": 0}`)", R"({"z": 1, "a": 2})", R"({"z": 1, "a": 9, "b": 0})"},
  });
}

TEST(GrammarTest, CompiledExpressionSearchesManyDocuments) {
  auto expr = Compile("items[?on].name | sort(@)");
  ASSERT_TRUE(expr.has_value());
  EXPECT_EQ(expr->source(), "items[?on].name | sort(@)");
  const Json first = Json::parse(R"({"items": [{"name": "b", "on": true}, {"name": "a", "on": 1}]})");
  const Json second = Json::parse(R"({"items": [{"name": "c", "on": false}]})");
  // Both items pass the filter, since true and 1 each count as true; their names b and a then come
  // out sorted.
  EXPECT_EQ(expr->Search(first)->dump(), R"(["a","b"])");
  EXPECT_EQ(expr->Search(second)->dump(), "[]");
  // sort() of the null that a missing list projects to is a type error.
  auto missing = expr->Search(Json());
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, ErrorKind::InvalidType);
  // A copy shares the tree and outlives the original.
  std::optional<Expression> copy;
  {
    auto scoped = Compile("items[0].name");
    ASSERT_TRUE(scoped.has_value());
    // Expression has no default constructor, so an optional holds the place until this assignment.
    // The original is destroyed at the end of the block, before the copy is searched.
    copy = *scoped;
  }
  EXPECT_EQ(copy->Search(first)->dump(), R"("b")");
}

}  // namespace
}  // namespace orvex::jmespath
