#include "storagetool/commands/transfers/scan_vlt_dir.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// Answers false once the listing was asked to stop.
vltclient::Result<bool> scanPrefix(vltclient::VltClient& client, const ScanListing& listing, const std::string& prefix,
                                   const std::function<bool(const vltclient::Content&)>& visit,
                                   const std::function<bool()>& aborted) {
  auto in = framework::FirstListingPage<vltclient::ListObjectsInput>(listing.bucket, prefix, listing.byFolder,
                                                                    listing.encodingType);
  assist::ListingMarkers markers;
  while (!aborted()) {
    const auto start = listing.clock->steady();
    auto page = client.ListObjects(&in);
    if (!page) return vltclient::Fail(page.error());
    const auto cost = framework::MillisSince(*listing.clock, start);
    doLog(Level::INFO, fmt::format("List objects in the bucket [{}] to [{}] successfully, cost [{}], request id [{}]",
                                   listing.bucket, listing.actionName, cost, page->RequestId));
    for (const vltclient::Content& entry : page->Contents) {
      if (!visit(entry)) return false;
    }
    if (listing.byFolder) {
      for (const std::string& sub : page->CommonPrefixes) {
        // A sub-folder equal to the listed prefix would be listed forever.
        if (sub == prefix) continue;
        auto more = scanPrefix(client, listing, sub, visit, aborted);
        if (!more || !*more) return more;
      }
    }
    if (!page->IsTruncated) {
      doLog(Level::INFO, fmt::format("List objects to [{}] finished, bucket [{}], folder [{}] prefix [{}], marker [{}]",
                                     listing.actionName, listing.bucket, listing.root, prefix, in.Marker));
      return true;
    }
    const std::string next = NextPageMarker(*page);
    if (!markers.advance(next)) return vltclient::FailClient(assist::markerRepeatedText(listing.bucket, in.Marker));
    in.Marker = next;
  }
  return false;
}

}  // namespace

vltclient::Result<> scanVltDirAndDoAction2(vltclient::VltClient& client, const ScanListing& listing,
                                           const std::string& prefix,
                                           const std::function<bool(const vltclient::Content&)>& visit,
                                           const std::function<bool()>& aborted) {
  auto scanned = scanPrefix(client, listing, prefix, visit, aborted);
  if (!scanned) return vltclient::Fail(scanned.error());
  return {};
}

}  // namespace orvex::storagetool::commands::transfers
