// The head every storage output record carries.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "vltclient/body_reader.h"
#include "vltclient/client_error.h"
#include "vltclient/encoding.h"
#include "vltclient/protocol_types.h"

namespace orvex::vltclient {

// The setters through which the reply parsers fill any output record.
class IBaseModel {
 public:
  virtual ~IBaseModel() = default;
  virtual void setRequestID(std::string id) = 0;
  virtual void setResponseHeaders(HeaderMap headers) = 0;
  virtual void setStatusCode(int code) = 0;
};

// Status, request id and cleaned reply headers of one reply.
struct BaseModel : IBaseModel {
  int StatusCode = 0;
  std::string RequestId;
  HeaderMap ResponseHeaders;

  void setRequestID(std::string id) override { RequestId = std::move(id); }
  void setResponseHeaders(HeaderMap headers) override { ResponseHeaders = std::move(headers); }
  void setStatusCode(int code) override { StatusCode = code; }

  // The root element a successful XML reply must have to be decoded at all
  // (checked before decodeXml, with the error "expected element type <..>
  // but have <..>"); empty: any, or the record checks it itself.
  virtual std::string_view documentRoot() const { return {}; }
  // Decodes a successful XML reply whose root is `root`. The head itself has
  // no root name and reads only "RequestId"; records override it with their
  // document (and call it for the RequestId).
  virtual Result<void> decodeXml(const class XmlNode& root);
  // Decodes a successful JSON reply; the head reads "request_id".
  virtual Result<void> decodeJson(const nlohmann::json& doc);
  // The field that takes a JSON reply body unparsed, or null.
  virtual std::string* rawBodyField() { return nullptr; }
  // Records that take the open reply body as a stream instead of having it
  // decoded (the object download); the caller then owns and closes it.
  virtual bool takesBodyStream() const { return false; }
  virtual void setReadCloser(std::unique_ptr<BodyReader> body) { (void)body; }
  // Records that keep an upload callback's reply, or null.
  virtual CallbackBody* callbackBody() { return nullptr; }
};

// The first value of `name` in a header map, or "" when absent or empty.
const std::string& firstHeader(const HeaderMap& headers, std::string_view name);
// Whether `name` is present with at least one value.
bool hasHeader(const HeaderMap& headers, std::string_view name);

}  // namespace orvex::vltclient
