// The entries of a local folder, as the folder walks read them.
#pragma once

#include <string>
#include <vector>

#include "storagetool/transfer/sink.h"
#include "storagetool/transfer/transfer_error.h"

namespace orvex::storagetool::transfer {

// The names in `folder` in the order the system gives them (a close
// failure is only logged). Errors: the open's, the read's.
Result<std::vector<std::string>> readDirNames(const Sink& sink, const std::string& folder);

}  // namespace orvex::storagetool::transfer
