/*
 * Gathers the keys below one prefix of a bucket into a single set. vltListAllKeys settles the
 * root, lets Walk do the paging and moves the result out. Walk::list reads one prefix page by page
 * and, in posix mode, calls itself for each common prefix. All levels of that recursion add to the
 * same result, while the request, the marker history and the page count belong to one call.
 */
#include "storagetool/commands/transfers/key_listing.h"

#include <fmt/format.h>

#include "storagetool/assist/listing_markers.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/transfers/delete_plan.h"
#include "storagetool/framework/object_task.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// The limit holds for each prefix, not for the whole walk. The first page is number 0 and the test
// comes after a page is taken in, so up to 1001 pages are read.
constexpr int kMaxFollowUpPages = 1000;

// Holds references to the arguments of vltListAllKeys, so a Walk must not outlive that call.
struct Walk {
  vltclient::VltClient& client;
  const std::string& bucket;
  const std::string& root;
  const KeyListingOptions& options;
  ListedKeys out;

  vltclient::Result<void> list(const std::string& prefix) {
    vltclient::ListObjectsInput in;
    in.Bucket = bucket;
    in.Prefix = prefix;
    in.MaxKeys = 1000;
    // Another value than "url" is left out of the request without an error.
    if (options.encodingType == "url") in.EncodingType = options.encodingType;
    if (options.posix) in.Delimiter.push_back('/');
    std::vector<vltclient::extensionOptions> requestOptions;
    if (!options.payer.empty()) requestOptions.push_back(vltclient::WithReqPaymentHeader(options.payer));
    assist::ListingMarkers markers;
    for (int followUps = 0;; ++followUps) {
      auto page = client.ListObjects(&in, requestOptions);
      if (!page) return vltclient::Fail(page.error());
      for (const auto& entry : page->Contents) {
        if (root.empty() || entry.Key.starts_with(root)) out.keys.insert(entry.Key);
      }
      // Checked after each page against the keys of all prefixes so far, so the set passes the cap
      // by one page at most.
      if (static_cast<int64_t>(out.keys.size()) > maxSyncNumbers) {
        return vltclient::FailClient(
            fmt::format("vlt object count {} exceeds maxSyncNumbers {}", out.keys.size(), maxSyncNumbers));
      }
      // Counts raw entries, common prefixes and repeated keys too, so it can be larger than the
      // set.
      out.listed += static_cast<int64_t>(page->Contents.size() + page->CommonPrefixes.size());
      if (options.posix) {
        for (const auto& sub : page->CommonPrefixes) {
          // The first failure below ends the whole walk, not just this folder.
          if (auto ok = list(sub); !ok) return ok;
        }
      }
      if (!page->IsTruncated) return {};
      const std::string marker = NextPageMarker(*page);
      // Pages that come round again, or a truncated page that names no way
      // on, would give a remote set nobody can trust.
      if (!markers.advance(marker)) return vltclient::FailClient(assist::markerRepeatedText(bucket, in.Marker));
      if (followUps >= kMaxFollowUpPages) {
        doLog(Level::WARN, fmt::format("ListObjects pagination reached safety limit ({} pages), breaking to avoid "
                                       "infinite loop",
                                       kMaxFollowUpPages + 1));
        return {};
      }
      in.Marker = marker;
    }
  }
};

}  // namespace

vltclient::Result<ListedKeys> vltListAllKeys(vltclient::VltClient& client, const std::string& bucket,
                                             const std::string& prefix, const KeyListingOptions& options) {
  std::string root = prefix;
  // The slash keeps "dir" from matching "dir2/x". An empty prefix stays empty and covers the whole
  // bucket.
  if (!root.empty() && root.back() != '/') root.push_back('/');
  Walk walk{client, bucket, root, options, {}};
  if (auto ok = walk.list(root); !ok) return vltclient::Fail(ok.error());
  // A member of a local is not moved on return by itself; without std::move the whole set would be
  // copied.
  return std::move(walk.out);
}

}  // namespace orvex::storagetool::commands::transfers
