// The V2 and native string to sign.
#include <algorithm>

#include "common/text.h"
#include "util/base64.h"
#include "vltclient/digest.h"
#include "vltclient/signer.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

namespace {

// Values are joined by a bare comma with no space: {" a", "b "} gives "a,b" with trimEach and "
// a,b " without it, and an empty list gives an empty string.
std::string join(const std::vector<std::string>& values, bool trimEach) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out.push_back(',');
    out += trimEach ? std::string(common::TrimSpace(values[i])) : values[i];
  }
  return out;
}

}  // namespace

std::string getV2StringToSign(const std::string& method, const std::string& canonicalResource, HeaderMap& headers,
                              bool native) {
  const std::string prefix = HeaderPrefix(native);
  const std::string metaPrefix = MetaPrefix(native);
  const std::string dateHeader = prefix + "date";
  // Seeding these three names gives each of them a line even when the request lacks the header:
  // GET with no headers and the resource /b/k signs as "GET\n\n\n\n/b/k".
  std::map<std::string, std::vector<std::string>> lines = {{"content-md5", {}}, {"content-type", {}}, {"date", {}}};
  bool prefixedDate = false;
  for (auto it = headers.begin(); it != headers.end();) {
    std::string name = common::ToLower(common::TrimSpace(it->first));
    if (name.empty()) {
      // The caller's own map loses the blank-named header here, so it is changed by signing.
      it = headers.erase(it);
      continue;
    }
    if (name == "content-md5" || name == "content-type" || name == "date" || name.starts_with(prefix)) {
      auto& slot = lines[name];
      // Values are appended, not assigned, so that two spellings such as X-Amz-Acl and x-amz-acl
      // end up on one line.
      slot.insert(slot.end(), it->second.begin(), it->second.end());
      if (name == dateHeader) prefixedDate = true;
    }
    ++it;
  }
  // This waits for the end of the loop because the plain and the prefixed date may come in either
  // order. The values go, but the empty date line stays.
  if (prefixedDate) lines["date"].clear();
  std::string out = method + "\n";
  bool first = true;
  for (const auto& [name, values] : lines) {  // byte order: content-md5, content-type, date, then x-...
    if (!first) out.push_back('\n');
    first = false;
    if (name == "content-md5" || name == "content-type" || name == "date") {
      out += join(values, false);
    } else {
      out += name + ":" + join(values, name.starts_with(metaPrefix));
    }
  }
  out += "\n" + canonicalResource;
  return out;
}

std::string v2Signature(const std::string& sk, const std::string& stringToSign) {
  return util::Base64Encode(HmacSha1(sk, stringToSign));
}

}  // namespace orvex::vltclient
