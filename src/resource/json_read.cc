#include "resource/json_read.h"

namespace orvex::resource {

namespace {

constexpr int kMaxNesting = 512;

// Nested deeper than the limit? Copying or printing such a value would
// recurse once per level, so it is refused before it is decoded.
bool tooDeep(std::string_view bytes) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

common::Result<nlohmann::ordered_json> DecodeJson(std::string_view bytes) {
  if (tooDeep(bytes)) return common::Fail(common::CliErrorType{"the JSON text is nested too deeply"});
  try {
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
  } catch (const std::exception& ex) {
    return common::Fail(common::CliErrorType{DecoderText(ex.what())});
  }
}

std::string DecoderText(std::string_view what) {
  // "[json.exception.parse_error.101] parse error at ...": the bracketed
  // library name says nothing to a user.
  if (what.starts_with("[json.exception.")) {
    size_t end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return std::string(what);
}

common::Result<std::string> EncodeFileJson(const nlohmann::ordered_json& value) {
  try {
    return value.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
  } catch (const std::exception& ex) {
    return common::Fail(common::CliErrorType{ex.what()});
  }
}

}  // namespace orvex::resource
