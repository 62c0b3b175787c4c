#include "storagetool/transfer/listing.h"

namespace orvex::storagetool::transfer {

std::optional<std::string> nextMarker(const vltclient::ListObjectsOutput& page) {
  if (!page.NextMarker.empty()) return page.NextMarker;
  std::string last = page.Contents.empty() ? "" : page.Contents.back().Key;
  if (!page.CommonPrefixes.empty() && page.CommonPrefixes.back() > last) last = page.CommonPrefixes.back();
  if (last.empty() || last <= page.Marker) return std::nullopt;
  return last;
}

Result<> walkObjects(const Engine& engine, vltclient::VltClient& client, const std::string& bucket,
                     const std::string& prefix, const std::function<bool(const vltclient::Content&)>& visit) {
  vltclient::ListObjectsInput in;
  in.Bucket = bucket;
  in.Prefix = prefix;
  in.MaxKeys = 1000;
  if (engine.settings().encodingType == "url") in.EncodingType = "url";
  for (;;) {
    auto page = client.ListObjects(&in, engine.requestOptions());
    if (!page) return Fail(TransferError::Of(page.error()));
    for (const vltclient::Content& entry : page->Contents)
      if (!visit(entry)) return {};
    if (!page->IsTruncated) return {};
    auto marker = nextMarker(*page);
    if (!marker) return {};
    in.Marker = *marker;
  }
}

}  // namespace orvex::storagetool::transfer
