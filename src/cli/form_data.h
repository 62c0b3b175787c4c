// The multipart/form-data body of a service call (RFC 7578).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/cli_request.h"
#include "model/context.h"

namespace orvex::cli {

// The largest form-data file (bytes, inclusive).
inline constexpr long long kFormDataFileMaxSize = 20 * 1024 * 1024;

// A multipart body being written in memory.
class MultipartWriter {
 public:
  explicit MultipartWriter(std::string boundary) : boundary_(std::move(boundary)) {}
  const std::string& Boundary() const { return boundary_; }
  void WriteField(std::string_view name, std::string_view value);
  void WriteFile(std::string_view name, std::string_view fileName, std::string_view content);
  // The closing boundary line; the body is complete afterwards.
  void Close();
  const std::string& Body() const { return body_; }
  std::string ContentType() const { return "multipart/form-data; boundary=" + boundary_; }

 private:
  void partHeader(std::string_view disposition, std::string_view contentType);
  std::string boundary_;
  std::string body_;
};

// With form-data parameters (typed or from the JSON input): req.Body becomes
// the multipart body (replacing a JSON body) and req.ContentType names its
// boundary. Files are read whole (at most 20 MiB each). Without any: nothing.
common::Result<void> buildFormData(model::Context& ctx, model::CLIRequest& req);

// 60 hexadecimal digits from 30 random bytes; a failing random source is a
// [CLI_ERROR] error.
common::Result<std::string> NewMultipartBoundary();
// Test seam for the random bytes (nullptr restores the system source).
using BoundaryBytesFn = bool (*)(unsigned char* buf, size_t len);
void SetBoundaryRandomSource(BoundaryBytesFn fn);

}  // namespace orvex::cli
