// The storage tool's entry, called with the words after `orvex vlt`.
#pragma once

#include <string_view>
#include <vector>
#include <string>

namespace orvex::storagetool::vltutil {

// Selects the cloud type's features, installs the command table and runs
// the tool. Never returns; an unknown cloud type ends the process at once.
[[noreturn]] void Run(const std::vector<std::string>& args, std::string_view cloudType);

}  // namespace orvex::storagetool::vltutil
