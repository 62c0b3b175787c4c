#include "storagetool/commands/batch/mkdir.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::batch {
namespace {

TEST(FolderLevels, OneFolderObjectPerLevel) {
  using V = std::vector<std::string>;
  struct Case {
    std::string key;
    V want;
  } cases[] = {
      {"a/b/c", {"a/", "a/b/", "a/b/c/"}},
      {"a/b/c/", {"a/", "a/b/", "a/b/c/"}},
      {"a//c", {"a/", "a//", "a//c/"}},
      {"a", {"a/"}},
      {"/a", {"/", "/a/"}},
  };
  for (const auto& c : cases) EXPECT_EQ(folderLevels(c.key), c.want) << c.key;
}

}  // namespace
}  // namespace orvex::storagetool::commands::batch
