#include "vltclient/log_headers.h"

#include "common/text.h"
#include "vltclient/protocol_tables.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

namespace {

void add(std::string& out, const std::string& name, const std::vector<std::string>& values) {
  if (!out.empty()) out.push_back(' ');
  out += name + ": [" + (values.empty() ? "" : values.front()) + "]";
}

}  // namespace

std::string logRequestHeader(const HeaderMap& headers) {
  std::string out;
  for (const auto& [name, values] : headers) {
    std::string trimmed(common::TrimSpace(name));
    if (!trimmed.empty() && IsKeptRequestHeader(common::ToLower(trimmed))) add(out, trimmed, values);
  }
  return out;
}

std::string logResponseHeader(const HeaderMap& headers) {
  std::string out;
  for (const auto& [name, values] : headers) {
    std::string trimmed(common::TrimSpace(name));
    if (trimmed.empty()) continue;
    std::string lower = common::ToLower(trimmed);
    if (lower.starts_with(kHeaderPrefix) || lower.starts_with(kHeaderPrefixNative)) lower = lower.substr(6);
    if (IsLoggedResponseHeader(lower) || lower == "request-id") add(out, trimmed, values);
  }
  return out;
}

}  // namespace orvex::vltclient
