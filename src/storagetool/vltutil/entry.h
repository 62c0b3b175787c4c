// The storage tool's entry, called with the words after `orvex vlt`.
#pragma once

#include <string_view>
#include <vector>
#include <string>

namespace orvex::storagetool::vltutil {

// Selects the cloud type's features, installs the command table and runs
// the tool. Never returns; an unknown cloud type ends the process at once.
// Keeps the build's share settings (website, version-1 key prefix and IV)
// for the share commands; an empty value changes nothing.
void SetShare(std::string_view console, std::string_view keyPrefix, std::string_view iv);

[[noreturn]] void Run(const std::vector<std::string>& args, std::string_view cloudType);

}  // namespace orvex::storagetool::vltutil
