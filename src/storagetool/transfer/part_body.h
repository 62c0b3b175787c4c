// The body of an upload or of one part of it: a region of a local file,
// buffered, bounded, counted into the progress, optionally digested and
// rate-limited. A part is sent once; a whole file may be sent again, the
// request pipeline then rewinds it to the file's first byte.
#pragma once

#include <atomic>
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
  // Set when a read met the end of the file before the region's last byte;
  // the request then failed at once instead of waiting for bytes that never
  // come.
  std::shared_ptr<const std::atomic<bool>> endedEarly;

  // The request's failure was the file cut short under it.
  bool cutShort() const { return endedEarly && endedEarly->load(); }
};

enum class Resend { Never, FromTheStart };

// Opens [offset, offset + length) of `path`. `bar` may be null; `limiter`
// may be empty. The buffer follows readBufferIoSize, the fault-tolerant
// form faultTolerantMode. With Resend::FromTheStart the body can be rewound
// for a retry: the bar, the counters and the MD5 take back what was read.
Result<PartBody> openPartBody(const TransferSettings& settings, progress::Context& counters, const std::string& path,
                              int64_t offset, int64_t length, bool md5, progress::SingleBarChan* bar,
                              std::shared_ptr<ratelimit::RateLimiter> limiter, Resend resend = Resend::Never);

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
