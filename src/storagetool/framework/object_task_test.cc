/*
 * Tabulates what NextPageMarker yields for a truncated listing page: the next marker if the page
 * has one, else the later of its last key and last common prefix, or an empty string when that
 * would not lie past the page's own marker.
 */
#include "storagetool/framework/object_task.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

TEST(NextPageMarkerTest, TruncatedPagesGoOnAfterTheirLastEntryAndNeverBackwards) {
  const struct {
    const char* name;
    std::vector<std::string> keys, prefixes;
    std::string nextMarker, marker, want;
  } cases[] = {
      {"next marker wins", {"a", "b"}, {}, "n", "", "n"},
      {"last key without a next marker", {"a", "b"}, {}, "", "", "b"},
      {"a common prefix after the last key", {"a", "b"}, {"c/"}, "", "", "c/"},
      {"the last key after the common prefixes", {"d"}, {"c/"}, "", "", "d"},
      {"nothing listed: stop", {}, {}, "", "", ""},
      {"no entry past the page's marker: stop", {"a", "b"}, {}, "", "z", ""},
      {"the page's marker itself: stop", {"a", "b"}, {}, "", "b", ""},
  };
  for (const auto& c : cases) {
    vltclient::ListObjectsOutput page;
    page.IsTruncated = true;
    for (const auto& k : c.keys) page.Contents.emplace_back().Key = k;
    page.CommonPrefixes = c.prefixes;
    page.NextMarker = c.nextMarker;
    // With marker "z" the last key "b" sorts before it, so going on from "b" would list backwards.
    page.Marker = c.marker;
    EXPECT_EQ(NextPageMarker(page), c.want) << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
