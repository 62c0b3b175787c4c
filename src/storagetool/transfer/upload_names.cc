#include "storagetool/transfer/upload_names.h"

#include <fmt/format.h>

#include "common/text.h"
#include "util/quote.h"

namespace orvex::storagetool::transfer {

Result<> requireUtf8Key(const std::string& path, const std::string& key) {
  if (common::IsUtf8(key)) return {};
  // Name what holds the stray bytes: a local name, or else the prefix typed.
  const std::string& named = common::IsUtf8(path) ? key : path;
  return Fail(TransferError::Plain(fmt::format("{} is not a valid UTF-8 name", util::Quote(named))));
}

}  // namespace orvex::storagetool::transfer
