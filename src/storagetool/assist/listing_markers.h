// The markers one paged listing has sent. A server whose next marker comes
// round again (a, b, a, ...), or whose truncated page names no next marker
// at all, would be asked for the same pages for ever, so every listing
// loop ends with an error the second time a marker comes, whether right
// after itself or pages later, and at a truncated page without one.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::storagetool::assist {

class ListingMarkers {
 public:
  // A listing whose first page is asked for after `marker` (and `second`,
  // the version or upload id marker of the listings that have one).
  explicit ListingMarkers(std::string_view marker = {}, std::string_view second = {});

  // Notes the marker the next page is asked for after. False when it is
  // empty (the truncated page named no way on) or this listing sent it
  // before: the listing must end with an error.
  bool advance(std::string_view marker, std::string_view second = {});

 private:
  std::set<std::pair<std::string, std::string>> sent_;
};

// "the listing of bucket [%s] did not move on after marker [%s]", with the
// marker whose page named none or one already sent.
std::string markerRepeatedText(std::string_view bucket, std::string_view marker);
// The same with "key marker", for the version and multipart upload listings.
std::string keyMarkerRepeatedText(std::string_view bucket, std::string_view keyMarker);

}  // namespace orvex::storagetool::assist
