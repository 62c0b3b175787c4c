/*
 * Runs tables of expressions through the lookups and compares either the JSON found or the start
 * of the error message. The cases cover each stage of a lookup: the evaluator alone, the literal
 * fallback and the bracket and index checks. They go through the Json overloads, so borrowing and
 * converting back are exercised too.
 */
#include "output/value_lookup.h"

#include <gtest/gtest.h>

namespace orvex::output {
namespace {

// Parsed once and shared. It pairs names the evaluator accepts with names it rejects (a-b, x-y,
// 0), and has a null under one of each kind, because the two nulls come out differently.
const Json& Doc() {
  static const Json doc = DecodeJson(R"({
    "servers": [{"id": "s1", "instance-ids": ["i1", "i2"]}, {"id": "s2"}],
    "items": [1, 2, 3],
    "a-b": {"c": 5},
    "x-y": null,
    "n": null,
    "0": "zero",
    "obj": {"k": "v"}
  })").value();
  return doc;
}

struct Case {
  const char* expr;
  const char* want;  // JSON of the value, or the error message
  bool error;
};

// A failed ASSERT leaves only this helper, so the caller's loop still runs the remaining cases.
void Check(const Case& c, const common::Result<Json>& got) {
  if (c.error) {
    ASSERT_FALSE(got) << c.expr << " gave " << got->dump();
    // The lookups must leave errors untagged, as their callers add the tag.
    EXPECT_EQ(got.error().errTag, common::ErrTag::None) << c.expr;
    // Only the start is compared, so a case can leave out the evaluator's own wording after
    // "Cause: ".
    EXPECT_EQ(got.error().errMessage.substr(0, std::string(c.want).size()), c.want) << c.expr;
  } else {
    ASSERT_TRUE(got) << c.expr << ": " << got.error().errMessage;
    EXPECT_EQ(*got, Json::parse(c.want)) << c.expr;
  }
}

TEST(ValueLookupTest, RowsAndFilterExpressions) {
  // Each error case pins which check speaks first. For example, items[5] reaches the range check,
  // while items[-4] passes it and is reported as null.
  const Case cases[] = {
      {"servers[0].id", R"("s1")", false},
      {"servers[*].id", R"(["s1","s2"])", false},
      {"items[-1]", "3", false},
      // Names the evaluator rejects are found literally.
      {"a-b.c", "5", false},
      {"servers[0].instance-ids", R"(["i1","i2"])", false},
      {"servers[0].instance-ids[1]", R"("i2")", false},
      {"0", R"("zero")", false},
      // A rejected last segment on a list gives the list's text form.
      {"items.0", R"("[1 2 3]")", false},
      {"x-y", "null", false},
      {"items[5]",
       "The cli-output-rows parameter contains an incorrect field (items). The array index is out of range and "
       "the array length is 3. Current index: 5.",
       true},
      {"items[-4]", "In parameter cli-output-rows, items[-4] is null.", true},
      {"obj[0]", "The cli-output-rows parameter contains a non-array field (obj).", true},
      {"missing", "In parameter cli-output-rows, missing is null.", true},
      {"n", "In parameter cli-output-rows, n is null.", true},
      {"items.x", "In parameter cli-output-rows, x is null.", true},
      {"a-b.c[0]", "The cli-output-rows parameter contains a non-array field (c).", true},
      {"a-b.missing[0]", "In parameter cli-output-rows, missing is null.", true},
      {"items[0,1]", "The value of cli-output-rows is incorrect.", true},
      {"items\xEF\xBC\x9A", "The value of cli-output-rows contains invalid characters.", true},
      {"items]", "The value of cli-output-rows is missing '[', or has an extra ']'.", true},
      {"items[0", "Parameter cli-output-rows is missing ']'.", true},
      {"abs('x')", "Parameter cli-output-rows is an incorrect value. Cause: ", true},
  };
  for (const auto& c : cases) Check(c, getSpecifiedValueForJson(c.expr, Doc(), "cli-output-rows"));
}

TEST(ValueLookupTest, TableNeedsAValue) {
  // The same expression succeeds with null in the plain lookup; only the table form makes it an
  // error.
  Check({"x-y", "The cli-output-rows parameter does not contain the root element.", true},
        getSpecifiedValueForTable("x-y", Doc(), "cli-output-rows"));
  Check({"obj", R"({"k":"v"})", false}, getSpecifiedValueForTable("obj", Doc(), "cli-output-rows"));
}

TEST(ValueLookupTest, QueryLookup) {
  // Here a missing name is a null result, not an error, but bad syntax still fails.
  const Json doc = DecodeJson(R"({"items": ["a"], "instance-ids": [1], "e": "", "tags": [{"key": "k"}]})").value();
  const Case cases[] = {
      {"items[0]", R"("a")", false},
      {"instance-ids", "[1]", false},
      {"e", R"("")", false},
      {"missing", "null", false},
      {"items[0,1]", "The value of cli-query is incorrect.", true},
  };
  for (const auto& c : cases) Check(c, getSpecifiedValue(c.expr, doc, "cli-query"));
}

TEST(ValueLookupTest, IndexChecks) {
  const Json list = Json::array({1, 2, 3});
  struct IndexCase {
    const char* index;
    const char* want;  // "" for no error
  } cases[] = {
      {"0", ""},
      {"-7", ""},
      {"3", "The o parameter contains an incorrect field (f). The array index is out of range and the array "
            "length is 3. Current index: 3."},
      {"x", "Parameter o is an incorrect value. Cause: \"x\" is not a decimal integer"},
      {"", "Parameter o is an incorrect value. Cause: "},
  };
  for (const auto& c : cases) {
    auto r = handleArrayIndexError(list, c.index, "o", "f");
    // An empty `want` has to be told apart first: as a prefix it would match every message.
    if (std::string(c.want).empty()) {
      EXPECT_TRUE(r) << c.index;
    } else {
      ASSERT_FALSE(r) << c.index;
      EXPECT_EQ(r.error().errMessage.substr(0, std::string(c.want).size()), c.want) << c.index;
    }
  }
  EXPECT_EQ(handleArrayIndexError(Json("s"), "0", "o", "f").error().errMessage,
            "The o parameter contains a non-array field (f).");
  // These call the checks directly, with malformed segments that a full lookup would mostly reject
  // as syntax errors before reaching them.
  EXPECT_EQ(handleIncorrectFiled("items]", Doc(), "o").error().errMessage, "Parameter o is missing '['.");
  EXPECT_EQ(handleIncorrectFiled("items[0", Doc(), "o").error().errMessage, "Parameter o is missing ']'.");
  EXPECT_EQ(getArrayIndexValue("nokey[0]", Doc(), "o").error().errMessage, "In parameter o, nokey is null.");
}

}  // namespace
}  // namespace orvex::output
