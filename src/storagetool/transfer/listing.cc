#include "storagetool/transfer/listing.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/object_meta.h"
#include "storagetool/assist/times.h"

namespace orvex::storagetool::transfer {

namespace {

// Answers false once `visit` asked to stop.
Result<bool> walkPages(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                       const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit,
                       bool byFolder, const ListingLog& log) {
  vltclient::ListObjectsInput in;
  in.Bucket = bucket;
  in.Prefix = prefix;
  in.MaxKeys = 1000;
  if (byFolder) in.Delimiter.push_back('/');
  if (engine.settings().encodingType == "url") in.EncodingType = "url";
  auto finished = [&] {
    if (!log.finished.empty())
      engine.doLog(Level::INFO, fmt::format(fmt::runtime(log.finished), bucket, prefix, in.Marker));
    return true;
  };
  assist::ListingMarkers markers;
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    auto page = client.ListObjects(&in, engine.requestOptions());
    if (!page) return Fail(TransferError::Of(page.error()));
    if (!log.page.empty())
      engine.doLog(
          Level::INFO,
          fmt::format(
              fmt::runtime(log.page), bucket,
              assist::MillisSince(start),
              page->RequestId));
    for (const vltclient::Content& entry : page->Contents)
      if (!visit(entry)) return false;
    for (const std::string& folder : page->CommonPrefixes) {
      // A sub-folder equal to the listed prefix would be listed forever.
      if (folder == prefix) continue;
      auto more = walkPages(engine, client, bucket, folder, visit, byFolder, log);
      if (!more || !*more) return more;
    }
    if (!page->IsTruncated) return finished();
    const std::string marker = assist::NextPageMarker(*page);
    if (!markers.advance(marker)) return Fail(TransferError::Plain(assist::markerRepeatedText(bucket, in.Marker)));
    in.Marker = marker;
  }
}

}  // namespace

Result<> walkObjects(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                     const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit,
                     bool byFolder, const ListingLog& log) {
  auto walked = walkPages(engine, client, bucket, prefix, visit, byFolder, log);
  if (!walked) return Fail(walked.error());
  return {};
}

void logScanAborted(const Sink& sink) {
  sink.doLog(
      Level::ERROR,
      "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
}

TransferError listingFailure(const Sink& sink, const TransferError& error, std::string_view prefix) {
  const TransferError cause = error.cause ? TransferError::Of(*error.cause) : TransferError::Plain(error.message);
  TransferError uncompleted = UncompletedError();
  uncompleted.shown = loggedLine(sink, cause, Level::ERROR, prefix);
  return uncompleted;
}

}  // namespace orvex::storagetool::transfer
