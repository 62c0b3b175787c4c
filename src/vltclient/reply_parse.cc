#include "vltclient/reply_parse.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "common/text.h"
#include "vltclient/log.h"
#include "vltclient/model_object.h"
#include "vltclient/text_util.h"
#include "vltclient/xml_reader.h"
#include "util/quote.h"

namespace orvex::vltclient {

namespace {

// Far above any listing page or configuration document (a page of 1,000
// keys of 1,024 bytes is under 2 MiB).
constexpr size_t kMaxReplyDocument = 16u << 20;

Result<void> decodeBody(std::string_view body, BaseModel& out, bool isXml) {
  if (isXml) {
    auto doc = XmlDocument::parse(body);
    // The head alone expects no document: a successful reply whose body is
    // none (some servers answer a PUT with a bare word) is no failure.
    if (!doc && typeid(out) == typeid(BaseModel)) return {};
    if (!doc) return Fail(doc.error());
    // A document of another kind (a gateway that answers a setting it does
    // not know with the bucket listing) is refused, never read as an empty one.
    if (const std::string_view root = out.documentRoot(); !root.empty()) {
      if (auto ok = expectRoot(doc->root(), root); !ok) return ok;
    }
    if (auto ok = out.decodeXml(doc->root()); !ok) return ok;
    return doc->verdict();
  }
  if (std::string* raw = out.rawBodyField()) {
    *raw = std::string(body);
    return {};
  }
  auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) return FailClient("invalid character in JSON reply");
  return out.decodeJson(json);
}

// The reply's headers move into `out`, cleaned.
void fillHead(HttpReply& reply, BaseModel& out, bool isVlt) {
  out.setStatusCode(reply.statusCode);
  HeaderMap cleaned = cleanHeaderPrefix(std::move(reply.headers), isVlt);
  if (auto id = cleaned.find("request-id"); id != cleaned.end() && !id->second.empty()) {
    out.setRequestID(id->second.front());
  }
  out.setResponseHeaders(std::move(cleaned));
}

void closeBody(HttpReply& reply) {
  if (reply.body) reply.body->Close();
}

bool isCopyOutput(const BaseModel& out) {
  return dynamic_cast<const CopyObjectOutput*>(&out) || dynamic_cast<const CopyPartOutput*>(&out);
}

}  // namespace

HeaderMap cleanHeaderPrefix(const HeaderMap& headers, bool isVlt) { return cleanHeaderPrefix(HeaderMap(headers), isVlt); }

HeaderMap cleanHeaderPrefix(HeaderMap&& headers, bool isVlt) {
  // Each entry's node moves over with its name renamed in place: nothing is
  // allocated or copied again.
  HeaderMap out;
  while (!headers.empty()) {
    auto node = headers.extract(headers.begin());
    if (node.mapped().empty()) continue;
    std::string& key = node.key();
    common::LowerInPlace(key);
    const bool keepWhole = !isVlt && key.ends_with("x-vlt-expires");
    if (!keepWhole && (key.starts_with("x-amz-") || key.starts_with("x-vlt-"))) key.erase(0, 6);
    // Cleaned names mostly keep their order: the end is tried first. Two
    // names that clean to the same one: the later one wins (a node not
    // taken stays in its handle).
    auto placed = out.insert(out.end(), std::move(node));
    if (!node.empty()) placed->second = std::move(node.mapped());
  }
  return out;
}

Result<void> ReadReplyWhole(HttpReply& reply) {
  if (!reply.body) {
    if (!reply.wholeBody) reply.wholeBody.emplace();
    return {};
  }
  auto read = ReadAll(*reply.body, kMaxReplyDocument);
  reply.body.reset();
  if (!read) return Fail(read.error());
  reply.wholeBody = std::move(*read);
  return {};
}

bool IsCutReplyBody(const Error& error) {
  return error.Kind() == ErrorKind::Transport &&
         (error.Fault() == TransportFault::Cut || error.Fault() == TransportFault::Timeout);
}

Result<void> ParseResponseToBaseModel(HttpReply& reply, BaseModel& out, bool isXml, bool isVlt) {
  if (out.takesBodyStream()) {
    out.setReadCloser(std::move(reply.body));
    fillHead(reply, out, isVlt);
    return {};
  }
  Result<void> result;
  std::string body;
  if (!reply.wholeBody) result = ReadReplyWhole(reply);
  if (reply.wholeBody) body = std::move(*reply.wholeBody);
  if (result && !body.empty()) {
    if (auto decoded = decodeBody(body, out, isXml); !decoded) {
      if (isCopyOutput(out)) {
        doLog(LEVEL_ERROR, "Unmarshal error: %v, try parse response to VltError", decoded.error());
        closeBody(reply);
        return Fail(ParseErrorBodyToVltError(body, reply, isXml, isVlt));
      }
      doLog(LEVEL_ERROR, "Unmarshal error: %v", decoded.error());
      result = decoded;
    }
  }
  fillHead(reply, out, isVlt);
  closeBody(reply);
  return result;
}

Result<void> ParseCallbackResponseToBaseModel(HttpReply& reply, BaseModel& out, bool isVlt) {
  fillHead(reply, out, isVlt);
  CallbackBody* callback = out.callbackBody();
  if (!callback) return FailClient("Failed to set CallbackBody with resp's body.");
  callback->setCallbackReadCloser(std::move(reply.body));
  return {};
}

VltError ParseResponseToVltError(HttpReply& reply, bool isVlt) {
  const bool isJson = firstHeader(cleanHeaderPrefix(reply.headers, isVlt), "content-type") == "application/json";
  VltError err;
  if (auto parsed = ParseResponseToBaseModel(reply, err, !isJson, isVlt); !parsed) {
    doLog(LEVEL_WARN, "Parse response to BaseModel with error: %v", parsed.error());
  }
  err.Status = reply.status;
  const HeaderMap& cleaned = err.ResponseHeaders;  // the reply's headers, moved there cleaned
  if (hasHeader(cleaned, "error-message")) err.Message = firstHeader(cleaned, "error-message");
  if (hasHeader(cleaned, "error-code")) err.Code = firstHeader(cleaned, "error-code");
  if (hasHeader(cleaned, "x-reserved-indicator")) err.Indicator = firstHeader(cleaned, "x-reserved-indicator");
  return err;
}

Error ParseErrorBodyToVltError(std::string_view body, const HttpReply& reply, bool isXml, bool isVlt) {
  VltError err;
  if (!body.empty()) {
    if (auto decoded = decodeBody(body, err, isXml); !decoded) {
      doLog(LEVEL_ERROR, "Failed to parse VltError from body: %v", decoded.error());
      return Error::Client("request failed, raw body: " + util::Quote(body.substr(0, 1000), util::QuoteStyle::kBytes));
    }
  }
  err.Status = reply.status;
  err.StatusCode = reply.statusCode;
  HeaderMap cleaned = cleanHeaderPrefix(reply.headers, isVlt);
  if (hasHeader(cleaned, "request-id")) err.RequestId = firstHeader(cleaned, "request-id");
  if (hasHeader(cleaned, "x-reserved-indicator")) err.Indicator = firstHeader(cleaned, "x-reserved-indicator");
  err.ResponseHeaders = std::move(cleaned);
  return ServiceError(std::move(err));
}

}  // namespace orvex::vltclient
