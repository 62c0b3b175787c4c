#include <fmt/format.h>

#include "vltclient/multipart_inputs.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {

TransResult ListMultipartUploadsInput::trans(bool) const {
  TransResult t;
  t.params["uploads"] = "";
  setParamIf(t.params, "prefix", Prefix);
  setParamIf(t.params, "delimiter", Delimiter);
  if (MaxUploads > 0) t.params["max-uploads"] = std::to_string(MaxUploads);
  setParamIf(t.params, "key-marker", KeyMarker);
  setParamIf(t.params, "upload-id-marker", UploadIdMarker);
  setParamIf(t.params, "encoding-type", EncodingType);
  return t;
}

TransResult InitiateMultipartUploadInput::trans(bool isVlt) const {
  TransResult t;
  transObjectHeaders(t.headers, isVlt);
  setContentHeaders(t.headers, *this);
  t.params["uploads"] = "";
  setParamIf(t.params, "encoding-type", EncodingType);
  return t;
}

TransResult UploadPartInput::trans(bool isVlt) const {
  TransResult t;
  t.params["uploadId"] = UploadId;
  t.params["partNumber"] = std::to_string(PartNumber);
  setSseHeader(t.headers, SseHeader, true, false, isVlt);
  setHeaderIf(t.headers, "Content-MD5", ContentMD5);
  setPrefixedIf(t.headers, "content-sha256", ContentSHA256, isVlt);
  if (Body) t.body = Body;
  return t;
}

TransResult CopyPartInput::trans(bool isVlt) const {
  TransResult t;
  t.params["uploadId"] = UploadId;
  t.params["partNumber"] = std::to_string(PartNumber);
  setHeaders(t.headers, "copy-source", {copySource(CopySourceBucket, CopySourceKey, CopySourceVersionId)}, isVlt);
  if (CopySourceRangeStart >= 0 && CopySourceRangeStart < CopySourceRangeEnd) {
    setHeaders(t.headers, "copy-source-range",
               {fmt::format("bytes={}-{}", CopySourceRangeStart, CopySourceRangeEnd)}, isVlt);
  }
  setPrefixedIf(t.headers, "copy-source-range", CopySourceRange, isVlt);
  setSseHeader(t.headers, SseHeader, true, false, isVlt);
  setCopySourceSseHeaders(t.headers, SourceSseHeader, isVlt);
  return t;
}

TransResult CompleteMultipartUploadInput::trans(bool) const {
  TransResult t;
  t.params["uploadId"] = UploadId;
  setParamIf(t.params, "encoding-type", EncodingType);
  t.body = ConvertCompleteMultipartUploadInputToXml(Parts, false).data;
  return t;
}

TransResult AbortMultipartUploadInput::trans(bool) const {
  TransResult t;
  t.params["uploadId"] = UploadId;
  return t;
}

}  // namespace orvex::vltclient
