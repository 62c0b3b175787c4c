#include "storagetool/commands/transfers/customer_key_options.h"

namespace orvex::storagetool::commands::transfers {

vltclient::SseHeader CustomerKeyOptions::header() const {
  if (algorithm.empty()) return std::monostate{};
  vltclient::SseCHeader c;
  c.Encryption = algorithm;
  c.Key = key;
  c.KeyMD5 = keyMd5;
  return c;
}

}  // namespace orvex::storagetool::commands::transfers
