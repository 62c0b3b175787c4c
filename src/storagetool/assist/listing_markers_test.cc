/*
 * Feeds sequences of markers to a new ListingMarkers per case and checks which step is refused,
 * then checks the two error texts. The steps of a case share one object, so each answer depends on
 * the markers before it.
 */
#include "storagetool/assist/listing_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::storagetool::assist {
namespace {

// `fresh` is the answer advance must give for the pair.
struct Step {
  std::string marker, second;
  bool fresh;
};

TEST(ListingMarkersTest, AMarkerSentBeforeIsRefusedWhereverItComesBack) {
  // An empty marker is refused even beside a version, while "k" with "v1" and "k" with "v2" are
  // two different pairs.
  const struct {
    const char* name;
    std::string start;
    std::vector<Step> steps;
  } cases[] = {
      {"pages that move on", "", {{"a", "", true}, {"b", "", true}, {"c", "", true}}},
      {"the same marker twice in a row", "", {{"a", "", true}, {"a", "", false}}},
      {"a cycle of two", "", {{"a", "", true}, {"b", "", true}, {"a", "", false}}},
      {"back to the starting marker", "m", {{"n", "", true}, {"m", "", false}}},
      {"back to the empty first marker", "", {{"a", "", true}, {"", "", false}}},
      {"no next marker after a given one", "m", {{"", "", false}}},
      {"no next key marker, only a version", "", {{"", "v1", false}}},
      {"the same key with another version", "", {{"k", "v1", true}, {"k", "v2", true}, {"k", "v1", false}}},
  };
  for (const auto& c : cases) {
    // The second marker starts empty, so for start "m" the pair ("m", "") counts as sent before
    // step 0.
    ListingMarkers markers(c.start);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(markers.advance(c.steps[i].marker, c.steps[i].second), c.steps[i].fresh) << c.name << ", step " << i;
    }
  }
}

TEST(ListingMarkersTest, TextsNameTheBucketAndTheMarker) {
  EXPECT_EQ(markerRepeatedText("b", "m"), "the listing of bucket [b] did not move on after marker [m]");
  EXPECT_EQ(keyMarkerRepeatedText("b", "k"), "the listing of bucket [b] did not move on after key marker [k]");
}

}  // namespace
}  // namespace orvex::storagetool::assist
