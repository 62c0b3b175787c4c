#include "storagetool/transfer/listing.h"

#include "storagetool/command/batch_object.h"

namespace orvex::storagetool::transfer {

namespace {

// Answers false once `visit` asked to stop.
Result<bool> walkPages(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                       const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit,
                       bool byFolder) {
  vltclient::ListObjectsInput in;
  in.Bucket = bucket;
  in.Prefix = prefix;
  in.MaxKeys = 1000;
  if (byFolder) in.Delimiter.push_back('/');
  if (engine.settings().encodingType == "url") in.EncodingType = "url";
  for (;;) {
    auto page = client.ListObjects(&in, engine.requestOptions());
    if (!page) return Fail(TransferError::Of(page.error()));
    for (const vltclient::Content& entry : page->Contents)
      if (!visit(entry)) return false;
    for (const std::string& folder : page->CommonPrefixes) {
      // A sub-folder equal to the listed prefix would be listed forever.
      if (folder == prefix) continue;
      auto more = walkPages(engine, client, bucket, folder, visit, byFolder);
      if (!more || !*more) return more;
    }
    if (!page->IsTruncated) return true;
    const std::string marker = command::NextPageMarker(*page);
    if (marker.empty()) return true;
    in.Marker = marker;
  }
}

}  // namespace

Result<> walkObjects(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                     const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit,
                     bool byFolder) {
  auto walked = walkPages(engine, client, bucket, prefix, visit, byFolder);
  if (!walked) return Fail(walked.error());
  return {};
}

}  // namespace orvex::storagetool::transfer
