// How an input record becomes the parts of one HTTP request: parameters,
// headers and a body, in the native or the S3 dialect.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vltclient/body_reader.h"
#include "vltclient/client_error.h"
#include "vltclient/protocol_types.h"

namespace orvex::vltclient {

// A request body: none, a text (resendable on a retry) or a reader.
using RequestBody = std::variant<std::monostate, std::string, std::shared_ptr<BodyReader>>;

// What `trans` yields; when `error` is set the operation fails and nothing is sent.
struct TransResult {
  QueryParams params;
  HeaderMap headers;
  RequestBody body;
  std::optional<Error> error;
};

// Every input record: translates a copy of itself, never the caller's record.
class ISerializable {
 public:
  virtual ~ISerializable() = default;
  // `isVlt` is the native flag: set exactly when the signature type is "VLT".
  virtual TransResult trans(bool isVlt) const = 0;
};

// A translation set up directly by the operation that makes it.
struct DefaultSerializable : ISerializable {
  QueryParams params;
  HeaderMap headers;
  RequestBody data;

  DefaultSerializable() = default;
  explicit DefaultSerializable(QueryParams p) : params(std::move(p)) {}
  TransResult trans(bool isVlt) const override;
};

// The shared empty translation of requests that need no parameter; only read.
const DefaultSerializable& defaultSerializable();

// A translation of one bare sub-resource ("quota", "acl", ...).
DefaultSerializable subResource(const std::string& name);

// Sets the prefixed header `name` (used unchanged) to `values`, replacing an
// earlier entry under that exact key.
void setHeaders(HeaderMap& headers, const std::string& name, std::vector<std::string> values, bool isVlt);

// Storage classes by their native names.
namespace storage_class {
inline constexpr const char* kStandard = "STANDARD";
inline constexpr const char* kWarm = "WARM";
inline constexpr const char* kCold = "COLD";
inline constexpr const char* kDeepArchive = "DEEP_ARCHIVE";
inline constexpr const char* kIntelligentTiering = "INTELLIGENT_TIERING";
}  // namespace storage_class

// The class as the dialect names it: the S3 dialect turns "WARM" into
// "STANDARD_IA" and "COLD" into "GLACIER" (exact, case-sensitive) and warns
// that intelligent tiering is native only; the native dialect passes all.
std::string transStorageClass(const std::string& storageClass, bool isVlt);

}  // namespace orvex::vltclient
