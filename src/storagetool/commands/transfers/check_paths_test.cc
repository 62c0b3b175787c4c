#include <gtest/gtest.h>

#include "storagetool/commands/transfers/check_paths.h"
#include "storagetool/transfer/folder_download.h"

namespace orvex::storagetool::commands::transfers {
namespace {

TEST(CheckPaths, DestinationKeysOfAWalk) {
  struct Case {
    std::string prefix, destination, key;
    bool flat;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"a/b/", "x", "a/b/c.txt", false, "x/b/c.txt"},
      {"a/b/", "x", "a/b/c.txt", true, "x/c.txt"},
      {"a/b/", "x", "a/b/", true, ""},  // the flat walk's own folder object
      {"a/b/", "", "a/b/c.txt", false, "b/c.txt"},
      {"", "x/", "k", false, "x/k"},
      {"a/b", "x/", "a/b/c", false, "x/b/c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix + " " + c.key + (c.flat ? " flat" : ""));
    EXPECT_EQ(CheckDestinationKey(c.destination, transfer::getRelativePrefix(c.flat, c.prefix).strip, c.key, c.flat),
              c.want);
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
