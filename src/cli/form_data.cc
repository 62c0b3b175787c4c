/*
 * Builds the multipart body of a request from the form values in the context. Values from a JSON
 * input group, if there is one, first replace those already in the context. Then the command's
 * declared parameters are visited in order, and each one placed in the form is written as a field
 * or a file part through one shared writer. The request receives the body and its content type
 * only after the writer is closed, so an error on the way leaves it unchanged. A value that no
 * declared form parameter names is not sent.
 */
#include "cli/form_data.h"

#include <fstream>
#include <iterator>

#include <openssl/rand.h>

#include "cli/array_render.h"
#include "cli/json_input.h"
#include "cli/param_validate.h"
#include "cli/skeleton.h"
#include "cli/url_assembly.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "util/files.h"
#include "util/hex.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

// Null selects SystemRandom. The setting is shared by the whole process.
BoundaryBytesFn g_random = nullptr;

// RAND_bytes returns 1 on success only; its other results are 0 and -1, so testing for non-zero
// would accept a failure.
bool SystemRandom(unsigned char* buf, size_t len) { return RAND_bytes(buf, static_cast<int>(len)) == 1; }

// A quoted parameter of a part header: quotes and backslashes escaped, line
// breaks encoded so that a file name cannot start a header line of its own.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Sends just the last path component, so "/tmp/a.txt" becomes "a.txt" and the local directories
// stay out of the request. A path without "/" is used whole.
std::string BaseName(std::string_view path) {
  const size_t sep = path.find_last_of('/');
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

// Masks only while a dry run is on; in a real run the server must get the actual value.
std::string ValueOf(const common::InputParam& p) {
  return common::DryRunFlag && p.IsEncrypt ? std::string("****") : p.Value;
}

// Reads the whole file into memory before writing its part, so a read error leaves no half-written
// part in the body.
common::Result<void> buildFileFormDataParams(MultipartWriter& w, std::string_view name,
                                             const common::InputParam& entry) {
  auto path = util::CheckInputFileExtAndSize(entry.Value, kFormDataFileMaxSize);
  if (!path) {
    return common::Fail(common::UseTagError(
        common::GetMessageWithTwoParam("READ_PARAM_FILE_ERROR", name, path.error().errMessage)));
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) return common::Fail(common::UseTagError(common::GetMessage("PARAM_FILE_CANNOT_FIND_ERROR")));
  // Read at most one byte past the limit: a file that grew after the size
  // check is refused, not taken in whole.
  std::string content;
  char chunk[65536];
  // The size is tested before each read, so the content can pass the limit by up to one chunk; the
  // check after the loop then refuses it.
  while (in && static_cast<long long>(content.size()) <= kFormDataFileMaxSize) {
    in.read(chunk, sizeof chunk);
    // The last read is usually short and sets the fail state, but its bytes still count, hence
    // gcount() and not the chunk size.
    content.append(chunk, static_cast<size_t>(in.gcount()));
  }
  // Tests bad(), not fail(), because reaching the normal end of the file also sets the fail bit.
  if (in.bad()) {
    return common::Fail(common::CliTagError(
        common::GetMessageWithTwoParam("REQUEST_FORMDATA_PARSE_FAILED_ERROR", name, "read error")));
  }
  if (static_cast<long long>(content.size()) > kFormDataFileMaxSize) {
    return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "READ_PARAM_FILE_ERROR", name, common::GetMessageWithOneParam("UPLOAD_FILE_OVERSIZED_ERROR", util::ProductName))));
  }
  w.WriteFile(name, BaseName(*path), content);
  return {};
}

// An absent entry and a null one are treated alike: CheckMissingParam decides whether that is an
// error.
common::Result<void> assignFormDataBasicParam(model::Context& ctx, MultipartWriter& w, const common::InnerParam& api) {
  const std::string name = api.GetParamName();
  auto it = ctx.FormData.find(name);
  if (it == ctx.FormData.end() || !it->second) return CheckMissingParam(ctx, api);
  if (api.ParamType == "file") return buildFileFormDataParams(w, name, *it->second);
  w.WriteField(name, ValueOf(*it->second));
  return {};
}

common::Result<void> assignFormDataArrayParam(model::Context& ctx, MultipartWriter& w, const common::InnerParam& api) {
  const CollectedValues found = CollectArrayValues(ctx.FormData, api, common::DryRunFlag);
  if (found.empty()) return CheckMissingParam(ctx, api);
  if (GetRowParamType(api.ParamType) == "file") return {};
  const std::string n = GetNonBodyParamName(api);
  // With "multi" each value becomes a part of its own under the same name; any other format puts
  // all the values into a single part.
  if (api.CollectionFormat == "multi") {
    for (const std::string& v : found.masked) w.WriteField(n, v);
    return {};
  }
  w.WriteField(n, RenderArrayForPosition("formData", found.masked, n, api));
  return {};
}

}  // namespace

// The empty line written last ends the headers, so the caller must append the content right after
// this call. With boundary B, a field "a" starts as "--B", then Content-Disposition: form-data;
// name="a", then the empty line, each ended by CR LF.
void MultipartWriter::partHeader(std::string_view disposition, std::string_view contentType) {
  body_ += "--" + boundary_ + "\r\n";
  body_ += "Content-Disposition: ";
  body_ += disposition;
  body_ += "\r\n";
  if (!contentType.empty()) {
    body_ += "Content-Type: ";
    body_ += contentType;
    body_ += "\r\n";
  }
  body_ += "\r\n";
}

void MultipartWriter::WriteField(std::string_view name, std::string_view value) {
  partHeader("form-data; name=" + Quoted(name), "");
  body_ += value;
  body_ += "\r\n";
}

// The content is appended by length and unchanged, so zero bytes and line breaks in a file
// survive.
void MultipartWriter::WriteFile(std::string_view name, std::string_view fileName, std::string_view content) {
  partHeader("form-data; name=" + Quoted(name) + "; filename=" + Quoted(fileName), "application/octet-stream");
  body_ += content;
  body_ += "\r\n";
}

// The two dashes after the boundary mark the end of the body, so no part may be written after this
// call.
void MultipartWriter::Close() { body_ += "--" + boundary_ + "--\r\n"; }

void SetBoundaryRandomSource(BoundaryBytesFn fn) { g_random = fn; }

// The 30 random bytes become 60 hex digits, within the 70 characters that a multipart boundary may
// have. A failing random source is an error; there is no fixed boundary to fall back on.
common::Result<std::string> NewMultipartBoundary() {
  unsigned char bytes[30];
  if (!(g_random ? g_random : SystemRandom)(bytes, sizeof bytes)) {
    return common::Fail(common::CliTagError(
        common::GetMessageWithTwoParam("REQUEST_FORMDATA_PARSE_FAILED_ERROR", "", "no random data for the boundary")));
  }
  return util::HexEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

common::Result<void> buildFormData(model::Context& ctx, model::CLIRequest& req) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  if (const nlohmann::json* group = JsonInputGroup(ctx, "formData")) {
    auto params = assembleJsonInputParams(ctx, *group, "formData");
    if (!params) return common::Fail(params.error());
    // Replaces the earlier form values as a whole; the two sets are not merged.
    ctx.FormData = std::move(*params);
  }
  // Without form values the request keeps the body and content type it already has, and no random
  // bytes are drawn.
  if (ctx.FormData.empty()) return {};
  auto boundary = NewMultipartBoundary();
  if (!boundary) return common::Fail(boundary.error());
  MultipartWriter w(std::move(*boundary));
  for (const common::InnerParam& api : ctx.Command->Params) {
    if (api.Position != "formData") continue;
    auto r = api.ParamType.starts_with("array") ? assignFormDataArrayParam(ctx, w, api)
                                                : assignFormDataBasicParam(ctx, w, api);
    if (!r) return r;
  }
  w.Close();
  req.ContentType = w.ContentType();
  req.Body = {model::RequestBody::Kind::Multipart, w.Body()};
  return {};
}

}  // namespace orvex::cli
