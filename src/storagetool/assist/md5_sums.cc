#include "storagetool/assist/md5_sums.h"

#include "storagetool/assist/etags.h"
#include "util/base64.h"
#include "util/hex.h"

namespace orvex::storagetool::assist {

namespace {
constexpr size_t kMd5Bytes = 16;
}  // namespace

std::string HexMd5OfSum(std::string_view sum) {
  // A sum is no entity tag, so quotes do not belong to it.
  if (sum.starts_with('"') || sum.ends_with('"')) return "";
  if (std::string hex = Md5OfETag(sum); !hex.empty()) return hex;
  auto bytes = util::Base64Decode(sum);
  // Only the one spelling of the 16 bytes: the decoder ignores stray bits
  // past the last byte, which would let several texts stand for one digest.
  if (!bytes || bytes->size() != kMd5Bytes || util::Base64Encode(*bytes) != sum) return "";
  return util::HexEncode(*bytes);
}

std::string NormalMd5Sum(std::string_view sum) {
  std::string hex = HexMd5OfSum(sum);
  return hex.empty() ? std::string(sum) : hex;
}

bool SameMd5Sum(std::string_view a, std::string_view b) { return NormalMd5Sum(a) == NormalMd5Sum(b); }

}  // namespace orvex::storagetool::assist
