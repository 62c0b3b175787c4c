#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/listing_output.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/commands/listing/line_spool.h"
#include "storagetool/commands/listing/ls.h"

namespace orvex::storagetool::commands::listing {

namespace {

using framework::ListingTime;
using framework::ListingUrl;
using assist::TerminalText;

// The rows of a listing, rendered page by page and held in spools until
// the last page: only counts and the total stay in memory.
struct Versions {
  LineSpool folders, versions, markers;
  size_t folderCount = 0, versionCount = 0, markerCount = 0;
  int64_t total = 0;
  std::string nextKeyMarker, nextVersionIdMarker;
};

std::string versionEntryText(const std::string& bucket, const std::string& format, const std::string& bytesFormat,
                             bool humanReadableFormat, const vltclient::Version& v) {
  const std::string size = framework::ShownBytesByFormat(bytesFormat, v.Size, humanReadableFormat);
  const std::string sc = framework::StorageClassWord(v.StorageClass);
  const std::string etag = TerminalText(v.ETag), versionId = TerminalText(v.VersionId);
  if (!format.empty()) {
    return fmt::format("{:<25}{:<20}{:<15}{:<45}{:<35}{:<20}\n\n", ListingTime(v.LastModified), size, sc, etag,
                       versionId, ListingUrl(bucket, v.Key));
  }
  std::string out = ListingUrl(bucket, v.Key) + "\n";
  const bool wide = size.size() >= 10;
  if (wide) out += fmt::format("{:<100}{}\n", "", size);
  out += fmt::format("{:<30}{:<40}{:<30}{:<10}{:<20}{:<20}\n\n", "", versionId, ListingTime(v.LastModified),
                     wide ? "" : size, sc, etag);
  return out;
}

std::string markerEntryText(const std::string& bucket, const std::string& format, const vltclient::DeleteMarker& m) {
  const std::string sc = framework::StorageClassWord(m.StorageClass);
  const std::string versionId = TerminalText(m.VersionId);
  if (!format.empty()) {
    return fmt::format("{:<25}{:<15}{:<35}{:<20}\n\n", ListingTime(m.LastModified), sc, versionId,
                       ListingUrl(bucket, m.Key));
  }
  return ListingUrl(bucket, m.Key) + "\n" +
         fmt::format("{:<30}{:<40}{:<30}{:<20}\n\n", "", versionId, ListingTime(m.LastModified), sc);
}

// A heading, an optional table header and the spooled entries; `closing`
// adds the empty line the brief form ends a section with.
common::Result<> printSection(framework::Console& console, std::string_view heading, std::string_view header,
                              LineSpool& lines, size_t count, bool closing) {
  if (count == 0) return {};
  console.line(heading);
  if (!header.empty()) console.line(header);
  if (auto r = lines.replay(console); !r) return r;
  if (closing) console.line("");
  return {};
}

}  // namespace

common::Result<> listVersions(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                              const std::string& prefix) {
  vltclient::ListVersionsInput input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.KeyMarker = args.marker;
  input.VersionIdMarker = args.versionIdMarker;
  if (args.encodingType == "url") input.EncodingType = "url";
  if (args.dir) {
    input.Delimiter = "/";
    if (!input.Prefix.empty() && !input.Prefix.ends_with('/')) input.Prefix += '/';
  }
  Versions got;
  std::atomic<int64_t> counter{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&counter] {
    const int64_t n = counter.load();
    return fmt::format("Listing versioning objects {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();
  std::optional<vltclient::Error> failure;
  int64_t remaining = args.limit;
  assist::ListingMarkers markers(input.KeyMarker, input.VersionIdMarker);
  while (true) {
    const PageLimit page = handleListLimit(remaining, args.du);
    remaining = page.remaining;
    input.MaxKeys = page.maxKeys;
    auto reply = ctx.client->ListVersions(&input, ctx.payerOptions());
    if (!reply) {
      failure = reply.error();
      break;
    }
    counter += static_cast<int64_t>(reply->Versions.size() + reply->DeleteMarkers.size() + reply->CommonPrefixes.size());
    if (args.du) {
      for (const auto& v : reply->Versions) got.total += v.Size;
    } else {
      for (const auto& p : reply->CommonPrefixes) got.folders.add(ListingUrl(bucket, p));
      got.folderCount += reply->CommonPrefixes.size();
      for (const auto& v : reply->Versions) {
        if (!v.Key.ends_with('/')) continue;
        got.folders.add(ListingUrl(bucket, v.Key));
        ++got.folderCount;
      }
      for (const auto& v : reply->Versions) {
        if (v.Key.ends_with('/')) continue;
        if (args.brief) {
          got.versions.add(ListingUrl(bucket, v.Key));
        } else {
          got.versions.addRaw(versionEntryText(bucket, args.format, args.bytesFormat, ctx.settings.humanReadableFormat, v));
        }
        ++got.versionCount;
        got.total += v.Size;
      }
      for (const auto& m : reply->DeleteMarkers) {
        if (args.brief) {
          got.markers.add(ListingUrl(bucket, m.Key));
        } else {
          got.markers.addRaw(markerEntryText(bucket, args.format, m));
        }
      }
      got.markerCount += reply->DeleteMarkers.size();
    }
    if (!reply->IsTruncated) break;
    if (!markers.advance(reply->NextKeyMarker, reply->NextVersionIdMarker)) {
      failure = vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker));
      break;
    }
    if (page.lastAllowed) {
      got.nextKeyMarker = reply->NextKeyMarker;
      got.nextVersionIdMarker = reply->NextVersionIdMarker;
      break;
    }
    input.KeyMarker = reply->NextKeyMarker;
    input.VersionIdMarker = reply->NextVersionIdMarker;
  }
  hint.End();
  if (failure) return common::Fail(framework::ServiceFailure(common::ErrKind::Uncompleted, *failure));
  if (args.du) {
    framework::printResultWithDu(ctx.console, got.total, prefix, args.bytesFormat, ctx.settings.humanReadableFormat);
    return {};
  }
  const std::string versionHeader = args.brief ? std::string()
                                    : !args.format.empty()
                                        ? fmt::format("{:<25}{:<20}{:<15}{:<45}{:<35}{:<20}", "LastModified", "Size",
                                                      "StorageClass", "ETag", "VersionId", "Key")
                                        : fmt::format("{:<30}{:<40}{:<30}{:<10}{:<20}{:<20}", "Key", "VersionId",
                                                      "LastModified", "Size", "StorageClass", "ETag");
  const std::string markerHeader =
      args.brief ? std::string()
      : !args.format.empty()
          ? fmt::format("{:<25}{:<15}{:<35}{:<20}", "LastModified", "StorageClass", "VersionId", "Key")
          : fmt::format("{:<30}{:<40}{:<30}{:<20}", "Key", "VersionId", "LastModified", "StorageClass");
  // A spool that failed fails the listing before any of it is printed.
  common::Result<> printed = got.folders.failure();
  if (printed) printed = got.versions.failure();
  if (printed) printed = got.markers.failure();
  if (printed) printed = printSection(ctx.console, "Folder list:", "", got.folders, got.folderCount, true);
  if (printed)
    printed = printSection(ctx.console, "Versioning Object list:", versionHeader, got.versions, got.versionCount, args.brief);
  if (printed) printed = printSection(ctx.console, "DeleteMarker list:", markerHeader, got.markers, got.markerCount, args.brief);
  if (!printed) return common::Fail(framework::ErrorFailure(common::ErrKind::Uncompleted, printed.error()));
  const int64_t total = got.total;
  if (!got.nextKeyMarker.empty() || !got.nextVersionIdMarker.empty()) {
    ctx.console.line(fmt::format("Next key marker: {}", TerminalText(got.nextKeyMarker)));
    ctx.console.line(fmt::format("Next version id marker: {}", TerminalText(got.nextVersionIdMarker)));
  } else if (!args.dir) {
    ctx.console.line(fmt::format("Total size of {} {}",
                          prefix.empty() ? "bucket:" : fmt::format("prefix [{}]:", TerminalText(prefix)),
                          framework::ShownBytesByFormat(args.bytesFormat, total, ctx.settings.humanReadableFormat)));
  }
  ctx.console.line(fmt::format("Folder number: {}", got.folderCount));
  ctx.console.line(fmt::format("Versioning file number: {}", got.versionCount));
  ctx.console.line(fmt::format("DeleteMarker number: {}", got.markerCount));
  return {};
}

}  // namespace orvex::storagetool::commands::listing
