#include <fmt/format.h>

#include "common/text.h"
#include "vltclient/object_inputs.h"
#include "vltclient/text_util.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {

namespace {

void transListFilter(const ListObjsInput& in, TransResult& t) {
  setParamIf(t.params, "prefix", in.Prefix);
  setParamIf(t.params, "delimiter", in.Delimiter);
  if (in.MaxKeys > 0) t.params["max-keys"] = std::to_string(in.MaxKeys);
  setParamIf(t.params, "encoding-type", in.EncodingType);
  setHeaderIf(t.headers, "Origin", std::string(common::TrimSpace(in.Origin)));
  setHeaderIf(t.headers, "Access-Control-Request-Headers", std::string(common::TrimSpace(in.RequestHeader)));
}

void setTimeIf(HeaderMap& headers, const std::string& name, TimePoint t) {
  if (t != TimePoint{}) headers[name] = {FormatUtcToRfc1123(t)};
}

void transMetadata(HeaderMap& headers, const std::map<std::string, std::string>& metadata, bool isVlt) {
  for (const auto& [k, v] : metadata) setHeaders(headers, "meta-" + std::string(common::TrimSpace(k)), {v}, isVlt);
}

}  // namespace

void setParamIf(QueryParams& params, const std::string& name, const std::string& value) {
  if (!value.empty()) params[name] = value;
}

void setHeaderIf(HeaderMap& headers, const std::string& name, const std::string& value) {
  if (!value.empty()) headers[name] = {value};
}

void setPrefixedIf(HeaderMap& headers, const std::string& name, const std::string& value, bool isVlt) {
  if (!value.empty()) setHeaders(headers, name, {value}, isVlt);
}

std::string copySource(const std::string& bucket, const std::string& key, const std::string& versionId) {
  // "%20" rather than "+" for a blank: servers decode this header as a path,
  // where "+" is a plus sign.
  std::string s = bucket + "/" + UrlEncodeSpace20(key);
  if (!versionId.empty()) s += "?versionId=" + versionId;
  return s;
}

void setCopySourceSseHeaders(HeaderMap& headers, const SseHeader& sse, bool isVlt) {
  const auto* c = std::get_if<SseCHeader>(&sse);
  if (c == nullptr) return;
  setHeaders(headers, "copy-source-server-side-encryption-customer-algorithm", {c->GetEncryption()}, isVlt);
  setHeaders(headers, "copy-source-server-side-encryption-customer-key", {c->GetKey()}, isVlt);
  setHeaders(headers, "copy-source-server-side-encryption-customer-key-MD5", {c->GetKeyMD5()}, isVlt);
}

void setContentHeaders(HeaderMap& headers, const HttpHeader& h) {
  setHeaderIf(headers, "Content-Type", h.ContentType);
  setHeaderIf(headers, "Content-Encoding", h.ContentEncoding);
  setHeaderIf(headers, "Cache-Control", h.CacheControl);
  setHeaderIf(headers, "Content-Disposition", h.ContentDisposition);
  setHeaderIf(headers, "Content-Language", h.ContentLanguage);
  setHeaderIf(headers, "Expires", h.HttpExpires);
}

void ObjectOperationInput::transObjectHeaders(HeaderMap& headers, bool isVlt) const {
  setPrefixedIf(headers, "acl", ACL, isVlt);
  setPrefixedIf(headers, "grant-read", GrantReadId, isVlt);
  setPrefixedIf(headers, "grant-read-acp", GrantReadAcpId, isVlt);
  setPrefixedIf(headers, "grant-write-acp", GrantWriteAcpId, isVlt);
  setPrefixedIf(headers, "grant-full-control", GrantFullControlId, isVlt);
  if (!StorageClass.empty()) setHeaders(headers, "storage-class", {transStorageClass(StorageClass, isVlt)}, isVlt);
  setPrefixedIf(headers, "website-redirect-location", WebsiteRedirectLocation, isVlt);
  setSseHeader(headers, SseHeader, false, false, isVlt);
  if (Expires != 0) headers["x-vlt-expires"] = {std::to_string(Expires)};
  transMetadata(headers, Metadata, isVlt);
}

TransResult ListObjectsInput::trans(bool) const {
  TransResult t;
  transListFilter(*this, t);
  setParamIf(t.params, "marker", Marker);
  setParamIf(t.params, "encoding-type", EncodingType);
  return t;
}

TransResult ListVersionsInput::trans(bool) const {
  TransResult t;
  transListFilter(*this, t);
  t.params["versions"] = "";
  setParamIf(t.params, "key-marker", KeyMarker);
  setParamIf(t.params, "version-id-marker", VersionIdMarker);
  return t;
}

TransResult GetObjectMetadataInput::trans(bool isVlt) const {
  TransResult t;
  setParamIf(t.params, "versionId", VersionId);
  setHeaderIf(t.headers, "Origin", Origin);
  setHeaderIf(t.headers, "Access-Control-Request-Headers", RequestHeader);
  setSseHeader(t.headers, SseHeader, true, false, isVlt);
  return t;
}

TransResult GetObjectInput::trans(bool isVlt) const {
  TransResult t = GetObjectMetadataInput::trans(isVlt);
  setParamIf(t.params, "response-cache-control", ResponseCacheControl);
  setParamIf(t.params, "response-content-disposition", ResponseContentDisposition);
  setParamIf(t.params, "response-content-encoding", ResponseContentEncoding);
  setParamIf(t.params, "response-content-language", ResponseContentLanguage);
  setParamIf(t.params, "response-content-type", ResponseContentType);
  setParamIf(t.params, "response-expires", ResponseExpires);
  setParamIf(t.params, "x-image-process", ImageProcess);
  if (RangeStart >= 0 && RangeStart < RangeEnd) t.headers["Range"] = {fmt::format("bytes={}-{}", RangeStart, RangeEnd)};
  setHeaderIf(t.headers, "Range", Range);
  setHeaderIf(t.headers, "Accept-Encoding", AcceptEncoding);
  setHeaderIf(t.headers, "If-Match", IfMatch);
  setHeaderIf(t.headers, "If-None-Match", IfNoneMatch);
  setTimeIf(t.headers, "If-Modified-Since", IfModifiedSince);
  setTimeIf(t.headers, "If-Unmodified-Since", IfUnmodifiedSince);
  return t;
}

TransResult PutObjectInput::trans(bool isVlt) const {
  TransResult t;
  transObjectHeaders(t.headers, isVlt);
  setHeaderIf(t.headers, "Content-MD5", ContentMD5);
  setPrefixedIf(t.headers, "content-sha256", ContentSHA256, isVlt);
  if (ContentLength > 0) t.headers["Content-Length"] = {std::to_string(ContentLength)};
  setContentHeaders(t.headers, *this);
  if (Body) t.body = Body;
  return t;
}

TransResult NewFolderInput::trans(bool isVlt) const {
  TransResult t;
  transObjectHeaders(t.headers, isVlt);
  return t;
}

TransResult CopyObjectInput::trans(bool isVlt) const {
  TransResult t;
  transObjectHeaders(t.headers, isVlt);
  setHeaders(t.headers, "copy-source", {copySource(CopySourceBucket, CopySourceKey, CopySourceVersionId)}, isVlt);
  if (!MetadataDirective.empty()) {
    setHeaders(t.headers, "metadata-directive", {MetadataDirective}, isVlt);
    if (MetadataDirective == "REPLACE") {
      setHeaderIf(t.headers, "content-type", HttpHeader.ContentType);
      setHeaderIf(t.headers, "cache-control", HttpHeader.CacheControl);
      setHeaderIf(t.headers, "content-disposition", HttpHeader.ContentDisposition);
      setHeaderIf(t.headers, "content-encoding", HttpHeader.ContentEncoding);
      setHeaderIf(t.headers, "content-language", HttpHeader.ContentLanguage);
      setHeaderIf(t.headers, "Expires", Expires.empty() ? HttpHeader.HttpExpires : Expires);
    }
  }
  setPrefixedIf(t.headers, "copy-source-if-match", CopySourceIfMatch, isVlt);
  setPrefixedIf(t.headers, "copy-source-if-none-match", CopySourceIfNoneMatch, isVlt);
  if (CopySourceIfModifiedSince != TimePoint{}) {
    setHeaders(t.headers, "copy-source-if-modified-since", {FormatUtcToRfc1123(CopySourceIfModifiedSince)}, isVlt);
  }
  if (CopySourceIfUnmodifiedSince != TimePoint{}) {
    setHeaders(t.headers, "copy-source-if-unmodified-since", {FormatUtcToRfc1123(CopySourceIfUnmodifiedSince)},
               isVlt);
  }
  setCopySourceSseHeaders(t.headers, SourceSseHeader, isVlt);
  setHeaderIf(t.headers, "success_action_redirect", SuccessActionRedirect);
  return t;
}

TransResult SetObjectMetadataInput::trans(bool isVlt) const {
  TransResult t;
  t.params["metadata"] = "";
  setParamIf(t.params, "versionId", VersionId);
  setHeaders(t.headers, "metadata-directive", {MetadataDirective.empty() ? "REPLACE_NEW" : MetadataDirective}, isVlt);
  setHeaderIf(t.headers, "Cache-Control", HttpHeader.CacheControl);
  setHeaderIf(t.headers, "Content-Disposition", HttpHeader.ContentDisposition);
  setHeaderIf(t.headers, "Content-Encoding", HttpHeader.ContentEncoding);
  setHeaderIf(t.headers, "Content-Language", HttpHeader.ContentLanguage);
  setHeaderIf(t.headers, "Content-Type", HttpHeader.ContentType);
  setHeaderIf(t.headers, "Expires", Expires.empty() ? HttpHeader.HttpExpires : Expires);
  setPrefixedIf(t.headers, "website-redirect-location", WebsiteRedirectLocation, isVlt);
  if (!StorageClass.empty()) setHeaders(t.headers, "storage-class", {transStorageClass(StorageClass, isVlt)}, isVlt);
  transMetadata(t.headers, Metadata, isVlt);
  return t;
}

TransResult RenameFileInput::trans(bool) const {
  TransResult t;
  t.params["rename"] = "";
  t.params["name"] = NewObjectKey;
  setHeaderIf(t.headers, "x-amz-request-payer", RequestPayer);
  return t;
}

TransResult DeleteObjectInput::trans(bool) const {
  TransResult t;
  setParamIf(t.params, "versionId", VersionId);
  return t;
}

TransResult GetObjectAclInput::trans(bool) const {
  TransResult t;
  t.params["acl"] = "";
  setParamIf(t.params, "versionId", VersionId);
  return t;
}

TransResult DeleteObjectsInput::trans(bool) const {
  TransResult t;
  t.params["delete"] = "";
  XmlBody body = convertDeleteObjectsToXML(Quiet, EncodingType, Objects);
  t.headers["Content-MD5"] = {body.digest};
  t.body = std::move(body.data);
  return t;
}

TransResult SetObjectAclInput::trans(bool isVlt) const {
  TransResult t;
  t.params["acl"] = "";
  setParamIf(t.params, "versionId", VersionId);
  if (!ACL.empty()) {
    setHeaders(t.headers, "acl", {ACL}, isVlt);
  } else {
    t.body = ConvertAclToXml(AccessControlPolicy, false, isVlt).data;
  }
  return t;
}

TransResult RestoreObjectInput::trans(bool isVlt) const {
  TransResult t;
  t.params["restore"] = "";
  setParamIf(t.params, "versionId", VersionId);
  t.body = isVlt ? ConventVltRestoreToXml(Days, Tier) : RestoreRequestToXml(Days, Tier);
  return t;
}

TransResult ObjectTaggingInput::trans(bool) const {
  TransResult t;
  t.params["tagging"] = "";
  setParamIf(t.params, "versionId", VersionId);
  return t;
}

TransResult SetObjectTaggingInput::trans(bool isVlt) const {
  TransResult t = ObjectTaggingInput::trans(isVlt);
  auto body = ConvertObjectTagsToXml(Tags, true);
  if (!body) {
    t.error = body.error();
    return t;
  }
  t.headers["Content-MD5"] = {body->digest};
  t.body = std::move(body->data);
  return t;
}

}  // namespace orvex::vltclient
