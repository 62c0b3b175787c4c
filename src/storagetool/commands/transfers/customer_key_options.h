// -sSec, -sSecKey, -sSecKeyMd5: the customer-provided key an object was
// stored with, sent on the requests that read it. The key is a secret: the
// tool log masks it (input_log) and the signer's debug output hides it.
#pragma once

#include <string>

#include "storagetool/framework/declaration.h"
#include "vltclient/sse_header.h"

namespace orvex::storagetool::commands::transfers {

struct CustomerKeyOptions {
  std::string algorithm, key, keyMd5;

  // The encryption header of the reading requests; none unless -sSec is
  // given (an empty -sSecKeyMd5 is computed from the key).
  vltclient::SseHeader header() const;
};

}  // namespace orvex::storagetool::commands::transfers
