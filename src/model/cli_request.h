// The request template of an API (kept in its definition and in the cached
// JSON) and, once completed for one call, the request the sending loop turns
// into one HTTP request per host.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"

namespace orvex::model {

// The request body as assembly leaves it.
struct RequestBody {
  enum class Kind {
    None,         // no body
    Text,         // a JSON text (or a text read from a JSON input file)
    Bytes,        // raw bytes, such as an XML document
    Multipart,    // a multipart/form-data buffer
    Unsupported,  // any other stored value; sending it fails ("invalid request data")
  };
  Kind kind = Kind::None;
  std::string data;

  bool operator==(const RequestBody&) const = default;
};

struct CLIRequest {
  std::string Scheme;       // "https" once assembled
  std::string Path;         // the template path, placeholders as "{{name}}"
  std::string Method;       // as the definition gives it
  std::string Query;        // "?" and the pairs, or empty
  RequestBody Body;
  bool HasBodyParams = false;
  bool XApiExplorerAuth = false;   // the API requires credentials
  std::string ContentType;
  std::vector<std::string> HostList;
  std::string Endpoint;
  std::vector<common::AuthMode> AuthMode;  // one per HostList entry, same order
  common::InputParams Headers;             // header name -> value
  common::InputParams Cookie;              // cookie name -> value ("name=value")
};

// The stored JSON form: "Scheme", "Path", "Method", "Query", "Body",
// "HasBodyParams", "XApiExplorerAuth", "ContentType" always; "HostList",
// "Endpoint", "AuthMode", "Headers", "Cookie" only when not empty. A body is
// written as a JSON text (null for none).
nlohmann::ordered_json CLIRequestToJson(const CLIRequest& req);

// Reads the stored form. Missing and null keys keep their defaults; a key of
// the wrong JSON type gives a plain error naming it. A "Body" that is a JSON
// text reads as a Text body, any other non-null value as Unsupported.
// Never throws.
common::Result<CLIRequest> CLIRequestFromJson(const nlohmann::ordered_json& value);

inline void to_json(nlohmann::ordered_json& j, const CLIRequest& r) { j = CLIRequestToJson(r); }

}  // namespace orvex::model
