// The single-request server-side copy.
#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/download_check.h"
#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::transfer {

// Starts from the source's headers and user metadata and lays the given ones over them, because
// the caller sends the result as a full replacement: whatever is not carried over here would be
// missing from the copy.
MergedAttributes ensureObjectAttributes(const assist::MetaContext& source, const ObjectAttributes& attributes,
                                        bool copyMetadata) {
  MergedAttributes merged;
  merged.headers.CacheControl = source.CacheControl;
  merged.headers.ContentDisposition = source.ContentDisposition;
  merged.headers.ContentEncoding = source.ContentEncoding;
  merged.headers.ContentLanguage = source.ContentLanguage;
  merged.headers.ContentType = source.ContentType;
  merged.headers.HttpExpires = source.HttpExpires;
  merged.userMetadata = source.Metadata;
  std::map<std::string, std::string> user;
  splitMetadata(attributes.metadata, merged.headers, user);
  for (auto& [name, value] : user) merged.userMetadata[name] = value;
  // A copy keeps the content, so the source's sum still holds and is put back over a given one
  // unless copyMetadata is set. This must follow the loop above, which may just have overwritten
  // it: source "aaa" and given "bbb" end as "aaa".
  auto sum = source.Metadata.find("md5chksum");
  if (!copyMetadata && sum != source.Metadata.end() && !sum->second.empty())
    merged.userMetadata["md5chksum"] = sum->second;
  merged.storageClass = attributes.storageClass.empty() ? source.StorageClass : attributes.storageClass;
  merged.websiteRedirectLocation = source.WebsiteRedirectLocation;
  return merged;
}

// Guards against a changed source in three steps: the If-Match condition, the returned entity tag,
// then a fresh look at the last-modified time.
Result<CopyOutcome> copySmallObject(const Engine& engine, const CopySource& source, const std::string& bucket,
                                    const std::string& key, const ObjectAttributes& attributes) {
  vltclient::CopyObjectInput in;
  in.Bucket = bucket;
  in.Key = key;
  in.CopySourceBucket = source.bucket;
  in.CopySourceKey = source.key;
  in.CopySourceVersionId = source.versionId;
  in.ACL = attributes.acl;
  // The copy is of the object that was looked at, or of nothing.
  in.CopySourceIfMatch = source.meta.ETag;
  if (!attributes.metadata.empty()) {
    MergedAttributes merged = ensureObjectAttributes(source.meta, attributes, engine.settings().copyMetadata);
    // REPLACE makes the service ignore the source's own metadata, hence the merged set and not
    // just the given entries.
    in.MetadataDirective = "REPLACE";
    in.HttpHeader = merged.headers;
    in.Metadata = merged.userMetadata;
    in.StorageClass = merged.storageClass;
    in.WebsiteRedirectLocation = merged.websiteRedirectLocation;
  } else {
    in.MetadataDirective = "COPY";
    in.StorageClass = attributes.storageClass;
  }
  auto copied = engine.client().CopyObject(&in, engine.requestOptions());
  if (!copied) {
    TransferError e = TransferError::Of(copied.error());
    // 412 is the failed If-Match condition. There are no parallel parts to stop, so no abort flag
    // is passed.
    if (serviceStatus(e) == 412) return Fail(sourceChanged(source.bucket, source.key, nullptr));
    return Fail(e);
  }
  // A server that ignores the condition still tells by the copy's entity
  // tag, which for a single-request source is the content's MD5.
  if (source.meta.ETag.find('-') == std::string::npos && !copied->ETag.empty() && !assist::SameETag(copied->ETag, source.meta.ETag))
    return Fail(sourceChanged(source.bucket, source.key, nullptr).withRequestId(copied->RequestId));
  // Passes at once when checkSourceChange is off. The copy has already been made here, so a
  // failure carries its request id.
  if (auto changed = checkSourceChangedForDownload(engine, source.bucket, source.key, source.versionId,
                                                   objectInfoOf(source.meta).LastModified, nullptr);
      !changed)
    return Fail(std::move(changed.error()).withRequestId(copied->RequestId));
  return CopyOutcome{copied->RequestId, copied->StatusCode};
}

}  // namespace orvex::storagetool::transfer
