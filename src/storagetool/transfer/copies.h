// Server-side copies of one object on one endpoint: one CopyObject below
// the big-file threshold, else a resumable multipart copy whose parts are
// range copies recorded in a copy checkpoint. The bytes never pass through
// the tool. Both are pinned to the source's entity tag seen at the start:
// a source replaced under way fails with "Source object [%s] in the bucket
// [%s] changed" and is never mixed into the destination.
#pragma once

#include <atomic>
#include <string>

#include "storagetool/assist/object_meta.h"
#include "storagetool/transfer/checkpoint_records.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::transfer {

struct CopySource {
  std::string bucket, key, versionId;
  assist::MetaContext meta;  // read before the copy
};

struct CopyOutcome {
  std::string requestId;
  int status = 0;
  // Cross-region copies with -vmd5: the MD5 (hexadecimal) of the bytes
  // streamed for a small object, the source's md5chksum for a large one;
  // else empty. The caller stores it on the destination.
  std::string md5;
};

// The destination's attributes: the source's standard headers and user
// metadata overridden by `attributes.metadata`, except the source's
// md5chksum, which only `copyMetadata` lets -meta replace (the sum must stay
// that of the bytes copied); the storage class given, else the source's.
struct MergedAttributes {
  vltclient::HttpHeader headers;
  std::map<std::string, std::string> userMetadata;
  std::string storageClass, websiteRedirectLocation;
};
MergedAttributes ensureObjectAttributes(const assist::MetaContext& source, const ObjectAttributes& attributes,
                                        bool copyMetadata);

// Sets the destination and the merged attributes on a request that writes
// a whole object (PutObject, InitiateMultipartUpload).
template <class Input>
void applyAttributes(Input& in, const std::string& bucket, const std::string& key, const MergedAttributes& merged,
                     const std::string& acl) {
  in.Bucket = bucket;
  in.Key = key;
  in.ACL = acl;
  static_cast<vltclient::HttpHeader&>(in) = merged.headers;
  in.Metadata = merged.userMetadata;
  in.StorageClass = merged.storageClass;
  in.WebsiteRedirectLocation = merged.websiteRedirectLocation;
}

// One CopyObject: directive REPLACE with the merged attributes when a
// metadata map is given, else COPY.
Result<CopyOutcome> copySmallObject(const Engine& engine, const CopySource& source, const std::string& bucket,
                                    const std::string& key, const ObjectAttributes& attributes);

// The resumable multipart copy (an empty source goes through
// copySmallObject). Every part, copied or found done, advances `bar` by its
// bytes, or by one step with `countParts` (a folder bar counting objects
// and parts). Errors: "The source key [%s] in bucket [%s] is too large",
// "Checkpoint file for copying [%s]-[%s] is a folder", the first failed
// part's, the completion's.
Result<CopyOutcome> copyBigObject(const Engine& engine, const CopySource& source, const std::string& bucket,
                                  const std::string& key, const ObjectAttributes& attributes,
                                  progress::SingleBarChan* bar, bool countParts = false);

// Cross-region copies: the source is read through engine.crrClient and
// written through the main client, the bytes streaming through the tool.
// Reads are pinned to the source's entity tag; a ranged read must answer
// 206 with exactly the asked range; with -vmd5 every upload's entity tag
// must be the MD5 of the bytes sent (a wrong small copy is deleted), with
// -vlength and no MD5 text the destination's length is checked
// (checkLengthCrr). A large copy with -vmd5 whose source has no md5chksum
// warns "Cannot get the valid md5 value of key [%s] in bucket [%s] to
// check". The bytes read are held to `limiter` (a folder's, shared by its
// objects; none: one from rateLimitThreshold for this object). Error: "No
// cross-region client" when none was made.
Result<CopyOutcome> copySmallObjectCrr(const Engine& engine, const CopySource& source, const std::string& bucket,
                                       const std::string& key, const ObjectAttributes& attributes,
                                       progress::SingleBarChan* bar,
                                       std::shared_ptr<ratelimit::RateLimiter> limiter = nullptr);
Result<CopyOutcome> copyBigObjectCrr(const Engine& engine, const CopySource& source, const std::string& bucket,
                                     const std::string& key, const ObjectAttributes& attributes,
                                     progress::SingleBarChan* bar,
                                     std::shared_ptr<ratelimit::RateLimiter> limiter = nullptr);

// With -vlength, the length of a cross-region copy checked on the
// destination: a destination not found (404) fails the copy; one that
// cannot be read otherwise is only a warning; a wrong length deletes it and
// fails with "Verify length failed after copying key [%s] in the bucket
// [%s], source length [%d] destination length [%d]". Without -vlength the
// outcome as it is.
Result<CopyOutcome> checkLengthCrr(const Engine& engine, const CopySource& source, const std::string& bucket,
                                   const std::string& key, CopyOutcome outcome);

// One part of a cross-region copy: the range read from the source region
// and uploaded as part `partNumber`. Sets `abort` on a fatal status or a
// changed source.
Result<PartEtag> copyPartCrr(const Engine& engine, const std::string& uploadId, const CopySource& source,
                             const std::string& bucket, const std::string& key, int partNumber, int64_t rangeStart,
                             int64_t rangeEnd, bool wholeObject, progress::SingleBarChan* bar,
                             std::atomic<int32_t>& abort,
                             const std::shared_ptr<ratelimit::RateLimiter>& limiter = nullptr);

}  // namespace orvex::storagetool::transfer
