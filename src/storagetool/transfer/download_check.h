// Checks of a download against the object it reads.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::transfer {

// Only with checkSourceChange "true": the object must still be there with
// the recorded last-modified second. Errors (kind SourceChanged): "Source
// object [%s] in the bucket [%s] doesnot exist", "Source object [%s] in the
// bucket [%s] changed"; either sets `abort` (when given). Other failures of
// the look-up pass.
Result<> checkSourceChangedForDownload(const Engine& engine, const std::string& bucket, const std::string& key,
                                       const std::string& versionId, int64_t lastModified,
                                       std::atomic<int32_t>* abort);

// The source-changed failure, which also marks `abort` (when given):
// "Source object [%s] in the bucket [%s] changed", without a bucket (a
// signed URL) "Source object [%s] changed".
TransferError sourceChanged(const std::string& bucket, const std::string& key, std::atomic<int32_t>* abort);

// The MD5 the object claims when -vmd5 is on, else empty: its md5chksum
// metadata (in lower-case hexadecimal where it is a digest in either
// spelling, else as it stands), else its entity tag when that is the content's MD5 (an object
// uploaded in one request and not encrypted with a key of its own, which
// makes the tag something else). When neither tells, a warning and empty.
std::string expectedMd5(const Engine& engine, const std::string& bucket, const std::string& key,
                        const std::map<std::string, std::string>& metadata, std::string_view etag,
                        const vltclient::SseHeader& sse);

// The verification of a finished temporary file: its MD5 against
// `expected` (when not empty), else its size with -vlength. `bucket` is
// empty for a signed-URL download.
Result<> verifyDownloaded(const Engine& engine, const std::string& bucket, const std::string& key,
                          const std::string& temporary, const std::string& target, const std::string& expected,
                          const std::string& localMd5, int64_t size);

}  // namespace orvex::storagetool::transfer
