/*
 * Compares entity tags without their quotes and recognises those that are a plain MD5.
 */
#include "storagetool/assist/etags.h"

#include <algorithm>
#include <cctype>

namespace orvex::storagetool::assist {

std::string_view UnquotedETag(std::string_view etag) {
  if (etag.starts_with('"')) etag.remove_prefix(1);
  // Looks at what the first step left: a lone quote is already gone by now, so nothing is removed
  // twice.
  if (etag.ends_with('"')) etag.remove_suffix(1);
  return etag;
}

bool SameETag(std::string_view a, std::string_view b) { return UnquotedETag(a) == UnquotedETag(b); }

std::string Md5OfETag(std::string_view etag) {
  const std::string_view bare = UnquotedETag(etag);
  // The unsigned char parameter matters: isxdigit and tolower are undefined for negative char
  // values.
  if (bare.size() != 32 || !std::all_of(bare.begin(), bare.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return "";
  std::string md5(bare);
  std::transform(md5.begin(), md5.end(), md5.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return md5;
}

}  // namespace orvex::storagetool::assist
