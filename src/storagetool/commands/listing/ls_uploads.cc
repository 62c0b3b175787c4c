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
using assist::TerminalText;

// Printable ASCII and white space: its display width is its length.
bool plainText(std::string_view s) {
  for (unsigned char c : s) {
    if (!((c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\r' || c == '\f')) return false;
  }
  return true;
}

std::string uploadEntryText(const std::string& bucket, bool brief, const std::string& format,
                            const vltclient::Upload& u) {
  const std::string url = framework::ListingUrl(bucket, u.Key);
  const std::string uploadId = TerminalText(u.UploadId);
  if (brief) return fmt::format("{} {}\n", url, uploadId);
  const std::string sc = framework::StorageClassWord(u.StorageClass);
  if (!format.empty()) {
    return fmt::format("{:<25}{:<15}{:<40}{:<50}\n\n", ListingTime(u.Initiated), sc, uploadId, url);
  }
  const bool fits = url.size() < 50 && plainText(url);
  return (fits ? "" : url + "\n") +
         fmt::format("{:<50}{:<30}{:<20}{:<20}\n\n", fits ? url : "", ListingTime(u.Initiated), sc, uploadId);
}

}  // namespace

common::Result<> listMultipartUploads(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                      const std::string& prefix) {
  vltclient::ListMultipartUploadsInput input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.KeyMarker = args.marker;
  input.UploadIdMarker = args.uploadIdMarker;
  if (args.dir) {
    input.Delimiter = "/";
    if (!input.Prefix.empty() && !input.Prefix.ends_with('/')) input.Prefix += '/';
  }
  // Rows are rendered page by page and spooled; only counts stay in memory.
  LineSpool folders, uploads;
  size_t folderCount = 0, uploadCount = 0;
  std::string nextKeyMarker, nextUploadIdMarker;
  std::atomic<int64_t> counter{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&counter] { return fmt::format("Listing multipart uploads [{}]", counter.load()); };
  hint.Start();
  std::optional<vltclient::Error> failure;
  int64_t remaining = args.limit;
  assist::ListingMarkers markers(input.KeyMarker, input.UploadIdMarker);
  while (true) {
    const PageLimit page = handleListLimit(remaining, false);
    remaining = page.remaining;
    input.MaxUploads = page.maxKeys;
    auto reply = ctx.client->ListMultipartUploads(&input, ctx.payerOptions());
    if (!reply) {
      failure = reply.error();
      break;
    }
    counter += static_cast<int64_t>(reply->Uploads.size() + reply->CommonPrefixes.size());
    for (const auto& p : reply->CommonPrefixes) folders.add(framework::ListingUrl(bucket, p));
    folderCount += reply->CommonPrefixes.size();
    for (const auto& u : reply->Uploads) {
      if (!u.Key.ends_with('/')) continue;
      folders.add(framework::ListingUrl(bucket, u.Key));
      ++folderCount;
    }
    for (const auto& u : reply->Uploads) {
      if (u.Key.ends_with('/')) continue;
      uploads.addRaw(uploadEntryText(bucket, args.brief, args.format, u));
      ++uploadCount;
    }
    if (!reply->IsTruncated) break;
    if (!markers.advance(reply->NextKeyMarker, reply->NextUploadIdMarker)) {
      failure = vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker));
      break;
    }
    if (page.lastAllowed) {
      nextKeyMarker = reply->NextKeyMarker;
      nextUploadIdMarker = reply->NextUploadIdMarker;
      break;
    }
    input.KeyMarker = reply->NextKeyMarker;
    input.UploadIdMarker = reply->NextUploadIdMarker;
  }
  hint.End();
  if (failure) return common::Fail(framework::ServiceFailure(common::ErrKind::Uncompleted, *failure));
  // A spool that failed fails the listing before any of it is printed.
  common::Result<> printed = folders.failure();
  if (printed) printed = uploads.failure();
  if (printed && folderCount > 0) {
    ctx.console.line("Folder list:");
    printed = folders.replay(ctx.console);
    ctx.console.line("");
  }
  if (printed && uploadCount > 0) {
    ctx.console.line("Upload list:");
    if (!args.brief) {
      ctx.console.line(!args.format.empty()
                    ? fmt::format("{:<25}{:<15}{:<40}{:<50}", "Initiated", "StorageClass", "UploadId", "Key")
                    : fmt::format("{:<50}{:<30}{:<20}{:<20}", "Key", "Initiated", "StorageClass", "UploadId"));
    }
    printed = uploads.replay(ctx.console);
    if (args.brief) ctx.console.line("");
  }
  if (!printed) return common::Fail(framework::ErrorFailure(common::ErrKind::Uncompleted, printed.error()));
  if (!nextKeyMarker.empty() || !nextUploadIdMarker.empty()) {
    ctx.console.line(fmt::format("Next keyMarker: {}", TerminalText(nextKeyMarker)));
    ctx.console.line(fmt::format("Next uploadIdMarker: {}", TerminalText(nextUploadIdMarker)));
  }
  ctx.console.line(fmt::format("Folder number: {}", folderCount));
  ctx.console.line(fmt::format("Upload number: {}", uploadCount));
  return {};
}

}  // namespace orvex::storagetool::commands::listing
