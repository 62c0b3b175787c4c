/*
 * Lists the objects under a prefix, or adds up their sizes, by asking the service page after page.
 * listObjectsOfPrefix sets up the view and the progress hint, lets listObjects collect everything,
 * and prints only when that has succeeded. listObjects handles one level and calls itself for
 * sub-folders with -fs; the levels share one ObjectListing and one counter, while each keeps its
 * own request, marker history and limit.
 */
#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/object_meta.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/listing_output.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/commands/listing/ls.h"

namespace orvex::storagetool::commands::listing {

common::Result<> listObjectsOfPrefix(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                     const std::string& prefix) {
  framework::ListingView view;
  view.shortForm = args.brief;
  view.dir = args.dir;
  view.format = args.format;
  view.bucket = bucket;
  view.prefix = prefix;
  view.bytesFormat = args.bytesFormat;
  view.humanReadable = ctx.settings.humanReadableFormat;
  ObjectListing listing(std::move(view));
  // Must be declared before the hint, whose message function holds a reference to it: locals are
  // destroyed in reverse order, so the counter outlives the hint.
  std::atomic<int64_t> counter{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&counter] {
    const int64_t n = counter.load();
    return fmt::format("Listing objects {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();
  auto result = listObjects(args, ctx, bucket, prefix, args.marker, args.limit, listing, counter);
  // Ended before the result is examined, so the progress text is finished on the failure path too
  // and does not mix with the listing.
  hint.End();
  if (!result) return common::Fail(framework::ServiceFailure(common::ErrKind::Uncompleted, result.error()));
  // With -du the pages were never added to the listing, so there is only the total to print and
  // the function must return before listing.print.
  if (args.du) {
    framework::printResultWithDu(ctx.console, result->total, prefix, args.bytesFormat, ctx.settings.humanReadableFormat);
    return {};
  }
  if (auto printed = listing.print(ctx.console, result->nextMarker); !printed) {
    return common::Fail(framework::ErrorFailure(common::ErrKind::Uncompleted, printed.error()));
  }
  return {};
}

vltclient::Result<LevelResult> listObjects(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                           const std::string& prefix, const std::string& marker, int64_t limit,
                                           ObjectListing& into, std::atomic<int64_t>& counter) {
  vltclient::ListObjectsInput input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.Marker = marker;
  if (args.encodingType == "url") input.EncodingType = "url";
  if (args.dir) {
    input.Delimiter = '/';
    // With "/" as delimiter, the prefix "dir" would give just the folder "dir/" as one grouped
    // entry. Adding the slash lists what is in it. An empty prefix stays empty, since a lone "/"
    // would match only keys that start with a slash.
    if (!input.Prefix.empty() && !input.Prefix.ends_with('/')) input.Prefix += '/';
  }
  if (args.posix) {
    input.Delimiter = '/';
    // Cleared before the marker history below is built from it, so both start from the same empty
    // value.
    input.Marker.clear();
  }
  into.enterLevel();
  // A guard object, because the loop below has several ways out, among them errors from deeper
  // levels. Its destructor pairs each enterLevel with one leaveLevel.
  struct LeaveLevel {
    ObjectListing& listing;
    ~LeaveLevel() { listing.leaveLevel(); }
  } leave{into};
  LevelResult out;
  int64_t remaining = limit;
  assist::ListingMarkers markers(input.Marker);
  while (true) {
    // A limit of 2500 asks for pages of 1000, 1000 and 500, and lastAllowed is set on the third.
    // That flag has to end the loop: remaining is then 0, which the next call would read as no
    // limit. -fs and -du ask without a limit.
    const PageLimit page = handleListLimit(remaining, args.posix || args.du);
    remaining = page.remaining;
    input.MaxKeys = page.maxKeys;
    auto reply = ctx.client->ListObjects(&input, ctx.payerOptions());
    if (!reply) return std::unexpected(reply.error());
    // input.Prefix is used and not the prefix parameter, as a slash may have been added to it
    // above.
    counter += pageEntryCount(*reply, input.Prefix);
    if (args.du) {
      for (const auto& c : reply->Contents) out.total += c.Size;
    } else {
      into.addPage(*reply);
    }
    // Only the sub-folders are needed beyond this point; the walk below
    // keeps one page per level, not its entries.
    reply->Contents.clear();
    reply->Contents.shrink_to_fit();
    if (args.posix && !args.dir) {
      // Each sub-folder is walked to its end before this level's next page is asked for. The call
      // passes an empty marker and limit 0, so a folder is always listed whole, and its total is
      // added to that of its parent for -du.
      for (const auto& sub : subFoldersToWalk(*reply, input.Prefix)) {
        auto deeper = listObjects(args, ctx, bucket, sub, "", 0, into, counter);
        if (!deeper) return deeper;
        out.total += deeper->total;
      }
    }
    if (!reply->IsTruncated) return out;
    // A truncated page without a next marker goes on after its last entry.
    const std::string next = assist::NextPageMarker(*reply);
    // A page that names no way forward, or one already sent, would be asked
    // for again and again, also by the run that goes on from the last page
    // shown.
    if (!markers.advance(next)) {
      return std::unexpected(vltclient::Error::Client(assist::markerRepeatedText(bucket, input.Marker)));
    }
    if (page.lastAllowed) {
      // The marker is handed back only when the limit ended the listing with more to come; print
      // receives it from listObjectsOfPrefix. A listing that reached its end returns an empty one.
      out.nextMarker = next;
      return out;
    }
    input.Marker = next;
  }
}

}  // namespace orvex::storagetool::commands::listing
