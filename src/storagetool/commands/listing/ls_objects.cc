#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/object_meta.h"
#include "storagetool/command/console.h"
#include "storagetool/command/listing_output.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/commands/listing/ls.h"

namespace orvex::storagetool::commands::listing {

common::Result<> LsRun::listObjectsOfPrefix(const std::string& bucket, const std::string& prefix) {
  command::ListingView view;
  view.shortForm = args_.brief;
  view.dir = args_.dir;
  view.format = args_.format;
  view.bucket = bucket;
  view.prefix = prefix;
  view.bytesFormat = args_.bytesFormat;
  ObjectListing listing(std::move(view));
  std::atomic<int64_t> counter{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&counter] {
    const int64_t n = counter.load();
    return fmt::format("Listing objects {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();
  auto result = listObjects(bucket, prefix, args_.marker, args_.limit, listing, counter);
  hint.End();
  if (!result) {
    command::printError(result.error());
    return assist::FailNamed(common::ErrKind::Uncompleted);
  }
  if (args_.du) {
    command::printResultWithDu(result->total, prefix, args_.bytesFormat);
    return {};
  }
  if (auto printed = listing.print(result->nextMarker); !printed) {
    command::printError(printed.error());
    return assist::FailNamed(common::ErrKind::Uncompleted);
  }
  return {};
}

vltclient::Result<LsRun::LevelResult> LsRun::listObjects(const std::string& bucket,
                                                                  const std::string& prefix,
                                                                  const std::string& marker, int64_t limit,
                                                                  ObjectListing& into,
                                                                  std::atomic<int64_t>& counter) {
  vltclient::ListObjectsInput input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.Marker = marker;
  if (args_.encodingType == "url") input.EncodingType = "url";
  if (args_.dir) {
    input.Delimiter = '/';
    if (!input.Prefix.empty() && !input.Prefix.ends_with('/')) input.Prefix += '/';
  }
  if (args_.posix) {
    input.Delimiter = '/';
    input.Marker.clear();
  }
  into.enterLevel();
  struct LeaveLevel {
    ObjectListing& listing;
    ~LeaveLevel() { listing.leaveLevel(); }
  } leave{into};
  LevelResult out;
  int64_t remaining = limit;
  assist::ListingMarkers markers(input.Marker);
  while (true) {
    const PageLimit page = handleListLimit(remaining, args_.posix || args_.du);
    remaining = page.remaining;
    input.MaxKeys = page.maxKeys;
    auto reply = ctx_.client->ListObjects(&input, ctx_.payerOptions());
    if (!reply) return std::unexpected(reply.error());
    counter += pageEntryCount(*reply, input.Prefix);
    if (args_.du) {
      for (const auto& c : reply->Contents) out.total += c.Size;
    } else {
      into.addPage(*reply);
    }
    // Only the sub-folders are needed beyond this point; the walk below
    // keeps one page per level, not its entries.
    reply->Contents.clear();
    reply->Contents.shrink_to_fit();
    if (args_.posix && !args_.dir) {
      for (const auto& sub : subFoldersToWalk(*reply, input.Prefix)) {
        auto deeper = listObjects(bucket, sub, "", 0, into, counter);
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
      out.nextMarker = next;
      return out;
    }
    input.Marker = next;
  }
}

}  // namespace orvex::storagetool::commands::listing
