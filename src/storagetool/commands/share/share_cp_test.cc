#include "storagetool/commands/share/share_cp.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::share {
namespace {

TEST(ShareCpTest, RelativeAndListingPrefixes) {
  const struct {
    bool flat;
    std::string prefix, relative, listing;
  } cases[] = {
      {false, "a/b/c", "a/b/", "a/b/c"}, {false, "a/b/c/", "a/b/", "a/b/c/"}, {false, "top", "", "top"},
      {false, "", "", ""},               {true, "a/b/c", "a/b/c/", "a/b/c/"}, {true, "a/b/c/", "a/b/c/", "a/b/c/"},
      {true, "", "", ""},
  };
  for (const auto& c : cases) {
    const RelativePrefix got = getRelativePrefix(c.flat, c.prefix);
    EXPECT_EQ(got.relative, c.relative) << c.prefix << " flat=" << c.flat;
    EXPECT_EQ(got.listing, c.listing) << c.prefix << " flat=" << c.flat;
  }
}

TEST(ShareCpTest, LocalPathsStayInsideTheTarget) {
  const struct {
    std::string key, relative;
    std::optional<std::string> want;
  } cases[] = {
      {"a/b/c/d.txt", "a/b/", "/t/c/d.txt"},
      {"a/b/cx", "a/b/", "/t/cx"},
      {"a/b/c/d.txt", "a/b/c/", "/t/d.txt"},
      {"p/../../x", "p/", std::nullopt},
      {"p/../x", "", std::nullopt},
      {"../x", "", std::nullopt},
      {"p/..", "p/", std::nullopt},
      {"p/ok..txt", "p/", "/t/ok..txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(localPathInside("/t", c.key, c.relative), c.want) << c.key;
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
