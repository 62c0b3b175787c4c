#include "config/config_json.h"

#include "config/record_fields.h"

namespace orvex::config {
namespace {

// Go-style escaping of a dumped JSON text: the characters <, > and & and the
// line and paragraph separators only occur inside strings, and nlohmann's
// short escapes \b and \f become \u0008 and \u000c.
std::string EscapeDumped(const std::string& raw) {
  std::string out;
  out.reserve(raw.size() + 16);
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\\' && i + 1 < raw.size()) {
      const char n = raw[i + 1];
      if (n == 'b') { out += "\\u0008"; ++i; continue; }
      if (n == 'f') { out += "\\u000c"; ++i; continue; }
      out += c;
      out += n;
      ++i;
      continue;
    }
    if (c == '<') { out += "\\u003c"; continue; }
    if (c == '>') { out += "\\u003e"; continue; }
    if (c == '&') { out += "\\u0026"; continue; }
    if (c == '\xe2' && i + 2 < raw.size() && raw[i + 1] == '\x80' && (raw[i + 2] == '\xa8' || raw[i + 2] == '\xa9')) {
      out += raw[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

ojson CustomsToJson(const Customs& customs) {
  ojson j = ojson::object();
  TreeFields out(j);
  WriteCustoms(customs, out);
  return j;
}

ojson ProfileToJson(const Profile& p) {
  ojson j = ojson::object();
  TreeFields out(j);
  WriteProfile(p, out);
  return j;
}

ojson ConfigurationToJson(const configuration& c) {
  ojson j = ojson::object();
  TreeFields out(j);
  WriteConfiguration(c, out);
  return j;
}

common::Result<ojson> ParseJson(std::string_view text) {
  ojson v = ojson::parse(text, nullptr, false);
  if (v.is_discarded()) {
    // Parse again with exceptions only to obtain the parser's explanation.
    try {
      [[maybe_unused]] const ojson again = ojson::parse(text);
    } catch (const ojson::exception& e) {
      std::string msg = e.what();
      // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
      if (auto pos = msg.find("] "); pos != std::string::npos && msg.starts_with("[json.")) msg = msg.substr(pos + 2);
      return common::Fail(common::CliErrorType{msg});
    }
    return common::Fail(common::CliErrorType{"invalid JSON"});
  }
  return v;
}

std::string RenderIndented(const ojson& value) {
  return EscapeDumped(value.dump(1, '\t', false, ojson::error_handler_t::replace));
}

std::string RenderCompact(const ojson& value) {
  return EscapeDumped(value.dump(-1, ' ', false, ojson::error_handler_t::replace));
}

}  // namespace orvex::config
