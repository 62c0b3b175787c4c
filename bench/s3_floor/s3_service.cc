/*
 * Turns a parsed head, its split target and its body into a Response, with all objects kept in the
 * Store. Handle passes each request to Dispatch, which picks a handler by method and by whether
 * the bucket and key are empty. Handlers refuse query parameters they do not serve, call the
 * store, and return either an answer or an S3Error that Handle renders as XML through ErrorAnswer.
 * Object data goes out as segments of stored pieces, while XML answers are built as text in
 * memory.
 */
#include "s3_service.h"

#include <pugixml.hpp>

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <optional>

#include "text.h"

namespace orvex::s3floor {

namespace {
constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kNs = " xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"";

// Only the text is escaped; `name` goes in as it is and must be a valid tag. The 5 reserved bytes
// are the brackets and the slash, and escaping may still grow the string past the estimate.
std::string Element(std::string_view name, std::string_view text) {
  std::string out;
  out.reserve(2 * name.size() + text.size() + 5);
  out.append("<").append(name).append(">").append(XmlEscape(text)).append("</").append(name).append(">");
  return out;
}

Response XmlAnswer(int status, std::string xml) {
  Response r;
  r.status = status;
  r.fields = "Content-Type: application/xml\r\n";
  // The length must be read before the next line moves the string away.
  r.contentLength = xml.size();
  r.text = std::move(xml);
  return r;
}

// Refuses a request that carries a query parameter outside `known`: what is
// not served is answered 501 rather than answered wrongly.
S3Result<> OnlyParams(const Target& t, std::initializer_list<std::string_view> known) {
  // The refusal does not set `closes`: the frame itself was sound, so the connection can serve
  // another request.
  for (const auto& [name, value] : t.query) {
    if (name == "x-id") continue;  // an SDK's operation name, for logs
    if (std::find(known.begin(), known.end(), name) == known.end())
      return Fail(501, "NotImplemented", "the query parameter " + name + " is not served");
  }
  return {};
}

std::string MetaFields(const RequestHead& head) {
  std::string out;
  // Names are already in lower case from the head parser, so the prefix test needs no folding.
  // Each line ends in CRLF, which lets GetObject append the whole string to its header block as it
  // is.
  for (const auto& [name, value] : head.fields)
    if (name.starts_with("x-amz-meta-")) out.append(name).append(": ").append(value).append("\r\n");
  return out;
}

std::string ContentTypeOf(const RequestHead& head) {
  const std::string* type = head.Field("content-type");
  return type && !type->empty() ? *type : "binary/octet-stream";
}

// The ETag of a stored body: the caller's Content-MD5 (trusted, as is all it
// sends), else the MD5 computed for a body kept in memory, else an unhashed tag.
S3Result<std::string> ETagOf(const RequestHead& head, const Body& body, Store& store) {
  if (const std::string* md5 = head.Field("content-md5")) {
    auto hex = Md5HexOfBase64(*md5);
    if (!hex) return Fail(400, "InvalidDigest", "Content-MD5 is not the base64 of 16 bytes");
    return *hex;
  }
  if (!body.md5().empty()) return body.md5();
  return store.UnhashedETag(1);
}

struct ByteRange {
  std::uint64_t first = 0, length = 0;
};

// A single "bytes=" range against `size`: null when there is none or it is
// malformed (the whole object is sent, as HTTP allows); an error when it
// cannot be met.
S3Result<std::optional<ByteRange>> RangeOf(const RequestHead& head, std::uint64_t size) {
  const std::string* field = head.Field("range");
  if (!field) return std::nullopt;
  std::string_view spec = Trim(*field);
  // A list of ranges such as "bytes=0-1,5-6" is ignored too, and the whole object is sent.
  if (!spec.starts_with("bytes=") || spec.find(',') != std::string_view::npos) return std::nullopt;
  spec.remove_prefix(6);
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view a = Trim(spec.substr(0, dash)), b = Trim(spec.substr(dash + 1));
  ByteRange r;
  // With no first position the number counts bytes from the end: "bytes=-3" on 10 bytes gives
  // first 7, length 3. A count above the size is cut to the whole object, which also keeps the
  // subtraction from wrapping.
  if (a.empty()) {
    auto n = ParseDecimal(b);
    if (!n) return std::nullopt;
    if (*n == 0 || size == 0) return Fail(416, "InvalidRange", "the range is not satisfiable");
    r.length = std::min(*n, size);
    r.first = size - r.length;
    return r;
  }
  auto first = ParseDecimal(a);
  // An open end means the last byte. For an empty object the 0 only avoids wrapping below zero;
  // the next check on `first` then answers 416.
  auto last = b.empty() ? std::optional<std::uint64_t>(size ? size - 1 : 0) : ParseDecimal(b);
  if (!first || !last) return std::nullopt;
  // Past this line size is at least 1, so the size - 1 below cannot wrap.
  if (*first >= size) return Fail(416, "InvalidRange", "the range is not satisfiable");
  if (*last < *first) return std::nullopt;
  r.first = *first;
  // Both ends are inclusive, hence the + 1. "bytes=2-99" on 10 bytes is cut to last byte 9 and
  // gives length 8.
  r.length = std::min(*last, size - 1) - *first + 1;
  return r;
}

// Maps a byte range of the object onto its pieces, giving one segment for each piece touched.
// `first` and `length` shrink as bytes are taken. With two pieces of 5 bytes, first 3 and length
// 4, the first piece gives 2 bytes from offset 3 and the second gives 2 from offset 0. The range
// must lie within the object; a zero length gives no segments.
std::vector<Segment> SegmentsOf(const Object& object, std::uint64_t first, std::uint64_t length) {
  std::vector<Segment> out;
  std::uint64_t at = 0;
  for (const auto& piece : object.pieces) {
    const std::uint64_t end = at + piece->size();
    if (length > 0 && end > first) {
      // This cannot wrap: an earlier piece either ended at or before `first`, or was used to its
      // end and moved `first` there.
      const std::uint64_t from = first - at;
      const std::uint64_t take = std::min(piece->size() - from, length);
      out.push_back({piece, from, take});
      first += take;
      length -= take;
    }
    at = end;
  }
  return out;
}

std::string Quoted(const std::string& etag) { return "\"" + etag + "\""; }
}  // namespace

// Returns the first value of a repeated parameter, or null when it is absent. A parameter without
// "=" has an empty value, not null.
const std::string* Target::Param(std::string_view name) const {
  for (const auto& [n, v] : query)
    if (n == name) return &v;
  return nullptr;
}

S3Result<Target> ParseTarget(std::string_view raw) {
  // The split at "?" comes before decoding, so an encoded "%3F" stays part of the key.
  const auto q = raw.find('?');
  auto path = PercentDecode(raw.substr(0, q), false);
  if (!path || path->empty() || path->front() != '/') return Fail(400, "InvalidURI", "the path is not valid");
  Target t;
  // The search starts at 1 to pass the leading slash. "/b/k/x" gives bucket "b" and key "k/x",
  // "/b" leaves the key empty, and "/" leaves both empty. Since the path is already decoded, an
  // encoded slash separates the bucket as a plain one does.
  const auto slash = path->find('/', 1);
  t.bucket = path->substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  if (slash != std::string::npos) t.key = path->substr(slash + 1);
  // The limit applies to the decoded bytes, not to the longer encoded form.
  if (t.key.size() > 1024) return Fail(400, "KeyTooLongError", "the key is over 1024 bytes");
  std::string_view rest = q == std::string_view::npos ? std::string_view() : raw.substr(q + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    // Stray separators, as in "a=1&&b=2", are skipped and add no nameless parameter.
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    // Name and value are decoded only after the splits, so an encoded "&" or "=" stays inside
    // them.
    auto name = PercentDecode(pair.substr(0, eq), true);
    auto value = PercentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
    if (!name || !value) return Fail(400, "InvalidURI", "the query is not valid");
    t.query.emplace_back(std::move(*name), std::move(*value));
  }
  return t;
}

// Only a PUT with a key carries object data, whole or as a part. The part list of a CompleteUpload
// is Small, and that handler reads it through bytes().
BodyKind KindOf(const RequestHead& head, const Target& target) {
  return head.method == "PUT" && !target.key.empty() ? BodyKind::Object : BodyKind::Small;
}

Response S3Service::Handle(const RequestHead& head, const Target& target, std::shared_ptr<const Body> body) {
  auto answer = Dispatch(head, target, std::move(body));
  // Errors become ordinary answers here, so both outcomes get the request id and the HEAD
  // treatment below.
  Response r = answer ? std::move(*answer) : ErrorAnswer(head, answer.error());
  r.fields += "x-amz-request-id: " + std::to_string(requestId_++) + "\r\n";
  if (head.method == "HEAD") r.headOnly = true;
  return r;
}

Response S3Service::ErrorAnswer(const RequestHead& head, const S3Error& error) {
  std::string xml(kXmlHead);
  // The resource is the target as sent, still percent-encoded; Element escapes it for XML.
  xml += "<Error>" + Element("Code", error.code) + Element("Message", error.message) + Element("Resource", head.target) +
         "</Error>";
  Response r = XmlAnswer(error.status, std::move(xml));
  r.close = error.closes;
  // Set here as well as in Handle, so that an error answer made without Handle also leaves out its
  // body.
  if (head.method == "HEAD") r.headOnly = true;
  return r;
}

// The order of the tests matters: the bucket and key tests come first, so the later branches can
// count on both being set. `body` must not be null for a PUT of an object or for completing an
// upload, as both dereference it.
S3Result<Response> S3Service::Dispatch(const RequestHead& head, const Target& t, std::shared_ptr<const Body> body) {
  const std::string& m = head.method;
  if (t.bucket.empty()) {
    if (m == "GET") return ListBuckets();
  } else if (t.key.empty()) {
    return BucketRequest(head, t);
  } else if (m == "GET" || m == "HEAD") {
    return GetObject(head, t);
  } else if (m == "PUT") {
    return PutObject(head, t, std::move(body));
  } else if (m == "POST" && t.Has("uploads")) {
    return StartUpload(head, t);
  } else if (m == "POST" && t.Has("uploadId")) {
    return CompleteUpload(t, *body);
  } else if (m == "DELETE") {
    // One method serves two acts: with uploadId it drops the unfinished upload, without it the
    // object itself. Each branch allows only its own parameters.
    if (t.Has("uploadId")) {
      if (auto known = OnlyParams(t, {"uploadId"}); !known) return std::unexpected(known.error());
      if (auto aborted = store_.AbortUpload(*t.Param("uploadId"), t.bucket, t.key); !aborted)
        return std::unexpected(aborted.error());
    } else {
      if (auto known = OnlyParams(t, {}); !known) return std::unexpected(known.error());
      if (auto deleted = store_.Delete(t.bucket, t.key); !deleted) return std::unexpected(deleted.error());
    }
    Response r;
    r.status = 204;
    return r;
  }
  // Reached by what no branch returned for, such as a non-GET on "/" or a POST on a key with
  // neither uploads nor uploadId.
  return Fail(405, "MethodNotAllowed", m + " is not served on " + head.target);
}

S3Result<Response> S3Service::ListBuckets() {
  std::string xml(kXmlHead);
  xml += "<ListAllMyBucketsResult" + std::string(kNs) + "><Owner><ID>bench</ID><DisplayName>bench</DisplayName></Owner><Buckets>";
  for (const auto& [name, created] : store_.Buckets())
    xml += "<Bucket>" + Element("Name", name) + Element("CreationDate", IsoDate(created)) + "</Bucket>";
  xml += "</Buckets></ListAllMyBucketsResult>";
  return XmlAnswer(200, std::move(xml));
}

S3Result<Response> S3Service::BucketRequest(const RequestHead& head, const Target& t) {
  const std::string& m = head.method;
  // Tested before the plain GET below, which would otherwise take it for a listing.
  if (m == "GET" && t.Has("location")) {
    if (auto known = OnlyParams(t, {"location"}); !known) return std::unexpected(known.error());
    if (auto has = store_.HasBucket(t.bucket); !has) return std::unexpected(has.error());
    return XmlAnswer(200, std::string(kXmlHead) + "<LocationConstraint" + std::string(kNs) + "/>");
  }
  if (m == "GET") return ListObjects(t);
  // Has to follow the GET cases, because it refuses every query parameter while listings need
  // theirs.
  if (auto known = OnlyParams(t, {}); !known) return std::unexpected(known.error());
  Response r;
  if (m == "HEAD") {
    if (auto has = store_.HasBucket(t.bucket); !has) return std::unexpected(has.error());
    r.fields = "x-amz-bucket-region: us-east-1\r\n";
  } else if (m == "PUT") {
    if (auto made = store_.CreateBucket(t.bucket); !made) return std::unexpected(made.error());
    r.fields = "Location: /" + t.bucket + "\r\n";
  } else if (m == "DELETE") {
    if (auto gone = store_.DeleteBucket(t.bucket); !gone) return std::unexpected(gone.error());
    r.status = 204;
  } else {
    return Fail(405, "MethodNotAllowed", m + " is not served on a bucket");
  }
  return r;
}

// Serves both listing versions: list-type=2 selects the second, its absence the first. They differ
// in how a page is resumed, in the names of some elements and in when the owner is shown.
S3Result<Response> S3Service::ListObjects(const Target& t) {
  if (auto known = OnlyParams(t, {"list-type", "prefix", "delimiter", "marker", "max-keys", "continuation-token",
                                  "start-after", "fetch-owner", "encoding-type"});
      !known)
    return std::unexpected(known.error());
  const std::string* listType = t.Param("list-type");
  if (listType && *listType != "2") return Fail(400, "InvalidArgument", "list-type is 2 or absent");
  const bool v2 = listType != nullptr;
  const std::string* encoding = t.Param("encoding-type");
  if (encoding && *encoding != "url") return Fail(400, "InvalidArgument", "encoding-type is url or absent");
  // Makes an absent parameter the same as an empty one. Where the difference counts, the code asks
  // Param or Has instead.
  auto param = [&](std::string_view name) { const std::string* v = t.Param(name); return v ? *v : std::string(); };
  ListQuery q;
  q.prefix = param("prefix");
  q.delimiter = param("delimiter");
  if (const std::string* max = t.Param("max-keys")) {
    auto n = ParseDecimal(*max);
    if (!n) return Fail(400, "InvalidArgument", "max-keys is not a number");
    // Compared in 64 bits before narrowing. A request for 5000 gets 1000, and the MaxKeys element
    // reports the reduced number.
    q.maxKeys = std::size_t(std::min<std::uint64_t>(*n, 1000));
  }
  const std::string* token = t.Param("continuation-token");
  // A continuation token wins over start-after, because a client may repeat start-after on each
  // page and would otherwise begin again from there.
  q.after = v2 ? (token ? *token : param("start-after")) : param("marker");
  auto page = store_.List(t.bucket, q);
  if (!page) return std::unexpected(page.error());

  // With encoding-type=url, keys and prefixes are percent-encoded, so that characters XML cannot
  // carry still reach the client. Element then applies XML escaping on top.
  auto text = [&](std::string_view s) { return encoding ? PercentEncode(s) : std::string(s); };
  const bool owner = !v2 || param("fetch-owner") == "true";
  std::string xml(kXmlHead);
  // A rough size for each entry, which spares repeated growth on a full page; it is no limit.
  xml.reserve(256 + page->contents.size() * 300);
  xml += "<ListBucketResult" + std::string(kNs) + ">" + Element("Name", t.bucket) + Element("Prefix", text(q.prefix));
  if (v2) {
    if (token) xml += Element("ContinuationToken", *token);
    if (t.Has("start-after")) xml += Element("StartAfter", text(param("start-after")));
    // Keys and common prefixes both count.
    xml += Element("KeyCount", std::to_string(page->contents.size() + page->commonPrefixes.size()));
  } else {
    xml += Element("Marker", text(q.after));
  }
  xml += Element("MaxKeys", std::to_string(q.maxKeys));
  if (!q.delimiter.empty()) xml += Element("Delimiter", text(q.delimiter));
  xml += Element("IsTruncated", page->truncated ? "true" : "false");
  // `last` comes back as `after` in the next request. The token is sent without percent-encoding
  // because clients return it unchanged and it is used as it arrives, whereas NextMarker is
  // encoded like any other key.
  if (page->truncated) xml += v2 ? Element("NextContinuationToken", page->last) : Element("NextMarker", text(page->last));
  if (encoding) xml += Element("EncodingType", "url");
  for (const auto& o : page->contents) {
    xml += "<Contents>" + Element("Key", text(o.key)) + Element("LastModified", IsoDate(o.modified)) +
           Element("ETag", Quoted(o.etag)) + Element("Size", std::to_string(o.size));
    if (owner) xml += "<Owner><ID>bench</ID><DisplayName>bench</DisplayName></Owner>";
    xml += "<StorageClass>STANDARD</StorageClass></Contents>";
  }
  for (const auto& p : page->commonPrefixes) xml += "<CommonPrefixes>" + Element("Prefix", text(p)) + "</CommonPrefixes>";
  xml += "</ListBucketResult>";
  return XmlAnswer(200, std::move(xml));
}

S3Result<Response> S3Service::GetObject(const RequestHead& head, const Target& t) {
  if (auto known = OnlyParams(t, {}); !known) return std::unexpected(known.error());
  auto object = store_.Get(t.bucket, t.key);
  if (!object) return std::unexpected(object.error());
  // The outer result tells whether the range can be met; the optional inside it tells whether one
  // applies at all.
  auto range = RangeOf(head, object->size);
  Response r;
  if (!range) {
    S3Error e = range.error();
    Response bad = ErrorAnswer(head, e);
    // The 416 is returned as a finished answer and not as an error, because an S3Error has no
    // place for the object size that this field must give.
    bad.fields += "Content-Range: bytes */" + std::to_string(object->size) + "\r\n";
    return bad;
  }
  r.fields = "Content-Type: " + object->contentType + "\r\nETag: " + Quoted(object->etag) +
             "\r\nLast-Modified: " + HttpDate(object->modified) + "\r\nAccept-Ranges: bytes\r\n" + object->metaFields;
  ByteRange want{0, object->size};
  if (*range) {
    want = **range;
    r.status = 206;
    // The last position is inclusive: first 2 and length 8 of 10 bytes read "bytes 2-9/10". The
    // length is at least 1 here, as RangeOf returns no empty range.
    r.fields += "Content-Range: bytes " + std::to_string(want.first) + "-" + std::to_string(want.first + want.length - 1) +
                "/" + std::to_string(object->size) + "\r\n";
  }
  r.contentLength = want.length;
  // A HEAD gets the same fields and length as the GET would, but no data.
  if (head.method == "GET") r.segments = SegmentsOf(*object, want.first, want.length);
  return r;
}

S3Result<Response> S3Service::PutObject(const RequestHead& head, const Target& t, std::shared_ptr<const Body> body) {
  if (head.Field("x-amz-copy-source")) return Fail(501, "NotImplemented", "copying objects is not served");
  // The tag is worked out while `body` is still held; both paths below move it into the store.
  auto etag = ETagOf(head, *body, store_);
  if (!etag) return std::unexpected(etag.error());
  Response r;
  r.fields = "ETag: " + Quoted(*etag) + "\r\n";
  // Either parameter marks the request as a part. A PUT with just one of them is thus refused and
  // not stored as a whole object.
  if (t.Has("uploadId") || t.Has("partNumber")) {
    if (auto known = OnlyParams(t, {"uploadId", "partNumber"}); !known) return std::unexpected(known.error());
    // The presence test guards the dereference, as Param returns null for an absent name.
    auto number = t.Has("partNumber") ? ParseDecimal(*t.Param("partNumber")) : std::nullopt;
    if (!t.Has("uploadId") || !number || *number > 10000)
      return Fail(400, "InvalidArgument", "a part needs uploadId and a partNumber from 1 to 10000");
    if (auto put = store_.PutPart(*t.Param("uploadId"), t.bucket, t.key, int(*number), std::move(body), *etag); !put)
      return std::unexpected(put.error());
    return r;
  }
  if (auto known = OnlyParams(t, {}); !known) return std::unexpected(known.error());
  Object object;
  // The size has to be read before the body is moved into `pieces` below.
  object.size = body->size();
  object.etag = *etag;
  object.modified = std::time(nullptr);
  object.contentType = ContentTypeOf(head);
  object.metaFields = MetaFields(head);
  object.pieces.push_back(std::move(body));
  if (auto put = store_.Put(t.bucket, t.key, std::move(object)); !put) return std::unexpected(put.error());
  return r;
}

S3Result<Response> S3Service::StartUpload(const RequestHead& head, const Target& t) {
  if (auto known = OnlyParams(t, {"uploads"}); !known) return std::unexpected(known.error());
  // Content type and metadata come with this request and go to the store now, since the later
  // completion request is handled without its head.
  auto id = store_.StartUpload(t.bucket, t.key, ContentTypeOf(head), MetaFields(head));
  if (!id) return std::unexpected(id.error());
  return XmlAnswer(200, std::string(kXmlHead) + "<InitiateMultipartUploadResult" + std::string(kNs) + ">" +
                            Element("Bucket", t.bucket) + Element("Key", t.key) + Element("UploadId", *id) +
                            "</InitiateMultipartUploadResult>");
}

S3Result<Response> S3Service::CompleteUpload(const Target& t, const Body& body) {
  if (auto known = OnlyParams(t, {"uploadId"}); !known) return std::unexpected(known.error());
  pugi::xml_document doc;
  // load_buffer parses a copy of its own, so the const body is left unchanged.
  if (!doc.load_buffer(body.bytes().data(), body.bytes().size()))
    return Fail(400, "MalformedXML", "the part list is not XML");
  std::vector<CompletedPart> parts;
  // A document with another root element yields no parts, and the store then gets an empty list to
  // judge.
  for (pugi::xml_node part : doc.child("CompleteMultipartUpload").children("Part")) {
    auto number = ParseDecimal(Trim(part.child_value("PartNumber")));
    if (!number || *number > 10000) return Fail(400, "MalformedXML", "a part number is not valid");
    // Only outer white space is removed; quotes around the tag are passed on as the client sent
    // them.
    parts.push_back({int(*number), std::string(Trim(part.child_value("ETag")))});
  }
  auto object = store_.CompleteUpload(*t.Param("uploadId"), t.bucket, t.key, parts);
  if (!object) return std::unexpected(object.error());
  return XmlAnswer(200, std::string(kXmlHead) + "<CompleteMultipartUploadResult" + std::string(kNs) + ">" +
                            Element("Location", "/" + t.bucket + "/" + t.key) + Element("Bucket", t.bucket) +
                            Element("Key", t.key) + Element("ETag", Quoted(object->etag)) +
                            "</CompleteMultipartUploadResult>");
}

}  // namespace orvex::s3floor
