// The body of an upload or of one part of it: a region of a local file,
// buffered, bounded, counted into the progress, optionally digested and
// rate-limited, and sent once (never rewound by the request pipeline).
#pragma once

#include <memory>
#include <string>

#include "storagetool/assist/digests.h"
#include "storagetool/progress/bar.h"
#include "storagetool/progress/counting_readers.h"
#include "storagetool/ratelimit/rate_limiter.h"
#include "storagetool/transfer/engine.h"
#include "storagetool/transfer/transfer_error.h"

namespace orvex::storagetool::transfer {

struct PartBody {
  std::shared_ptr<progress::SingleProgressReader> counted;  // the running MD5 of what was sent
  std::shared_ptr<vltclient::BodyReader> body;              // what the request reads
};

// Opens [offset, offset + length) of `path`. `bar` may be null; `limiter`
// may be empty. The buffer follows readBufferIoSize, the fault-tolerant
// form faultTolerantMode.
Result<PartBody> openPartBody(const TransferSettings& settings, const std::string& path, int64_t offset, int64_t length,
                              bool md5, progress::SingleBarChan* bar, std::shared_ptr<ratelimit::RateLimiter> limiter);

// The raw digest of [offset, offset + length) of `path`, read once and
// counted nowhere. Error: the read's, or "Source file [%s] changed" when
// the file ends early.
Result<std::string> digestFileRange(const std::string& path, int64_t offset, int64_t length, assist::Digest digest);

// The content headers an upload sends for `-vsha256` (hexadecimal SHA-256)
// or else `-vmd5` (Base64 MD5) of the region; both empty when neither.
struct DigestHeaders {
  std::string contentMd5, contentSha256;
};
Result<DigestHeaders> digestHeaders(const std::string& path, int64_t offset, int64_t length, bool md5, bool sha256);

}  // namespace orvex::storagetool::transfer
