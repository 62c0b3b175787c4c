/*
 * Checks path walking through a table of paths over one document, then very long paths, the second
 * JSON type and the exact error texts. The table compares whole optionals, so a null that was
 * found and a path that finds nothing are different results.
 */
#include "util/json_path.h"

#include <gtest/gtest.h>

namespace orvex::util {
namespace {

using Json = nlohmann::ordered_json;

TEST(GetObjectTest, Paths) {
  const Json doc = Json::parse(R"({
    "a": {"b": [1, 2, 3], "c": null},
    "tags": [{"key": "k1"}, {"other": 1}, {"key": "k2"}, "text"],
    "x.y": 5,
    "/whole/path": "literal",
    "m": [[10, 11]]
  })");
  struct Case {
    const char* path;
    char sep;
    std::optional<Json> want;
  } cases[] = {
      {"a.b[0]", '.', 1},
      {"a.b[-1]", '.', 3},
      {"a.b[+1]", '.', 2},
      {"a.b[-3]", '.', 1},
      {"a.b[3]", '.', std::nullopt},
      {"a.b[-4]", '.', std::nullopt},
      {"a.b[x]", '.', std::nullopt},
      {"a.b[]", '.', std::nullopt},
      {"a.b]", '.', std::nullopt},
      {"m[0][1]", '.', std::nullopt},  // one index per step
      {"a.c", '.', Json()},            // a null member is found, as null
      {"a.c.d", '.', std::nullopt},
      {"a.missing", '.', std::nullopt},
      {"tags.key", '.', Json::array({"k1", "k2"})},
      {"tags.none", '.', Json::array()},
      {"a/b[1]", '/', 2},
      {"/whole/path", '/', "literal"},
      {"x.y", '.', std::nullopt},
      {"a.b.c", '.', Json::array()},  // no element of the list has the key
  };
  for (const auto& c : cases) {
    auto got = GetObject(doc, c.path, c.sep);
    // Presence is compared first: "a.c" must hold a JSON null, while "a.c.d" must hold nothing. A
    // mismatch ends the test at that path.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.path;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.path;
    }
  }
}

TEST(GetObjectTest, WorksOnSortedJsonToo) {
  const nlohmann::json doc = nlohmann::json::parse(R"({"definitions": {"A": {"type": "object"}}})");
  EXPECT_EQ(GetObject(doc, "definitions/A/type", '/'), nlohmann::json("object"));
}

// Each step is one turn of a loop: a path of any length keeps the stack flat.
TEST(GetObjectTest, LongPathsOverListsAndObjects) {
  std::string path = "a";
  for (int i = 0; i < 30000; ++i) path += ".a";
  // The first step reaches [1]; the next collects "a" from it and gets [], and the remaining steps
  // keep collecting from an empty list.
  EXPECT_EQ(GetObject(Json::parse(R"({"a": [1]})"), path, '.'), Json::array());
  Json deep;
  Json* node = &deep;
  std::string steps;
  for (int i = 0; i < 5000; ++i) {
    // Indexing a null value turns it into an object and inserts "k", so each turn nests one level
    // deeper.
    node = &(*node)["k"];
    steps += i == 0 ? "k" : ".k";
  }
  *node = "end";
  EXPECT_EQ(GetObject(deep, steps, '.'), Json("end"));
}

TEST(GetObjectTest, StepErrors) {
  // The lookups are called directly because GetObject drops the error text.
  const Json list = Json::array({1, 2});
  EXPECT_EQ(getByIdx(list, 5).error(), "the index is out of range. Length: 2; index: 5");
  EXPECT_EQ(getByIdx(Json(1), 0).error(), "the object is not a slice");
  EXPECT_EQ(getByKey(Json(), "a").error(), "failed to obtain attributes from null object");
  EXPECT_EQ(getByKey(Json(1), "a").error(), "the object is not a map");
  EXPECT_EQ(getByKey(Json::object(), "a").error(), "invalid key. a is not found in the object");
}

}  // namespace
}  // namespace orvex::util
