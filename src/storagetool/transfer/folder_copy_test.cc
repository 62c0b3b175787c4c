#include "storagetool/transfer/folder_copy.h"

#include <gtest/gtest.h>

#include "storagetool/transfer/folder_download.h"

namespace orvex::storagetool::transfer {
namespace {

TEST(FolderCopyKeys, DestinationKeysWithAndWithoutStrictUrl) {
  struct Case {
    const char* key;
    const char* destination;
    bool flat;
    const char* sourcePrefix;
    const char* plain;   // without -strict-url
    const char* strict;  // with it
  } cases[] = {
      {"a/b/x.txt", "c", false, "a/b", "c/b/x.txt", "c/b/x.txt"},
      {"a/b/x.txt", "c", true, "a/b", "c/x.txt", "c/x.txt"},
      {"a/b/x.txt", "c/", false, "a/b/", "c/b/x.txt", "c/b/x.txt"},
      {"a/b/c/x", "", false, "a/b/c/", "c/x", "c/x"},
      {"abc/x", "d", false, "abc", "d/abc/x", "d/abc/x"},
      {"k", "d", false, "", "d/k", "d/k"},
      // A relative key that begins with "/": one "/" dropped, or kept.
      {"p//k", "dest", true, "p", "dest/k", "dest//k"},
      {"p//k", "", true, "p", "k", "/k"},
      {"/k", "d", false, "", "d/k", "d//k"},
      {"/k", "", false, "", "k", "/k"},
      {"//k", "", false, "", "/k", "//k"},
      // The -flat listing's own folder object.
      {"p/", "dest", true, "p", "dest/", "dest/"},
      {"p/", "", true, "p", "", ""},
  };
  for (const Case& c : cases) {
    const RelativePrefix rp = getRelativePrefix(c.flat, c.sourcePrefix);
    EXPECT_EQ(getCopyTaskParams(c.key, c.destination, rp.strip, false), c.plain) << c.key << " to " << c.destination;
    EXPECT_EQ(getCopyTaskParams(c.key, c.destination, rp.strip, true), c.strict) << c.key << " to " << c.destination;
  }
}

TEST(FolderCopyKeys, TheRelativePrefixIsCutWhereverItOccurs) {
  // As many bytes as the prefix has leave the front of a key that holds it.
  EXPECT_EQ(getCopyTaskParams("xa/b/k", "d", "a/b/", false), "d/k");
  EXPECT_EQ(getCopyTaskParams("q/k", "d", "a/b/", false), "d/q/k");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
