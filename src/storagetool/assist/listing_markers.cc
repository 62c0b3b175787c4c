/*
 * Remembers each marker pair a listing has sent in a set, so a repeat is found however many pages
 * lie between, and words the errors for a listing that stalls.
 */
#include "storagetool/assist/listing_markers.h"

#include <fmt/format.h>

namespace orvex::storagetool::assist {

ListingMarkers::ListingMarkers(std::string_view marker, std::string_view second) {
  // The starting pair counts as sent, so a listing begun after "m" is refused when "m" comes back.
  sent_.emplace(std::string(marker), std::string(second));
}

bool ListingMarkers::advance(std::string_view marker, std::string_view second) {
  // An empty marker asks for the first page again.
  if (marker.empty()) return false;
  return sent_.emplace(std::string(marker), std::string(second)).second;
}

std::string markerRepeatedText(std::string_view bucket, std::string_view marker) {
  return fmt::format("the listing of bucket [{}] did not move on after marker [{}]", bucket, marker);
}

std::string keyMarkerRepeatedText(std::string_view bucket, std::string_view keyMarker) {
  return fmt::format("the listing of bucket [{}] did not move on after key marker [{}]", bucket, keyMarker);
}

}  // namespace orvex::storagetool::assist
