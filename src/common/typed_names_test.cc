/*
 * Checks the list of typed names from none to four.
 */
#include "common/typed_names.h"

#include <gtest/gtest.h>

namespace orvex::common {
namespace {

TEST(TypedNames, InvalidParamList) {
  struct Case {
    std::vector<std::string> keys;
    std::string want;
  } cases[] = {
      {{"a"}, "a"},
      {{"a", "b"}, "a,b"},
      {{"a", "b", "c"}, "a,b,c"},
      {{"a", "b", "c", "d"}, "a,b,c..."},
      {{}, ""},
  };
  for (const auto& c : cases) {
    InputParams params;
    // Keys go in ascending order, so a sorted map and one keeping insertion order would both give
    // the wanted text.
    for (const auto& k : c.keys) params[k] = MakeInputParam("");
    EXPECT_EQ(InvalidParamList(params), c.want) << c.want;
  }
}

}  // namespace
}  // namespace orvex::common
