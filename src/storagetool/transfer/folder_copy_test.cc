#include "storagetool/transfer/folder_copy.h"

#include <gtest/gtest.h>

#include "storagetool/transfer/folder_download.h"

namespace orvex::storagetool::transfer {
namespace {

TEST(FolderCopyKeys, DestinationKeysStayOneToOne) {
  struct Case {
    const char* key;
    const char* destination;
    bool flat;
    const char* sourcePrefix;
    const char* want;
  } cases[] = {
      {"p/k", "dest", true, "p", "dest/k"},
      {"p//k", "dest", true, "p", "dest//k"},  // not folded onto dest/k
      {"p/k", "dest/", true, "p/", "dest/k"},
      {"a/b/c/x", "d", false, "a/b/c", "d/c/x"},
      {"a/b/c/x", "", false, "a/b/c/", "c/x"},
      {"abc/x", "d", false, "abc", "d/abc/x"},
      {"/k", "d", false, "", "d//k"},
      {"k", "d", false, "", "d/k"},
  };
  for (const Case& c : cases) {
    RelativePrefix rp = getRelativePrefix(c.flat, c.sourcePrefix);
    for (bool strict : {false, true})
      EXPECT_EQ(getCopyTaskParams(c.key, c.destination, rp.strip, strict), c.want) << c.key << " strict " << strict;
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer
