// The groups of the Chinese catalogue, each in its own file.
#pragma once

#include <utility>
#include <vector>

namespace orvex::storagetool::framework::i18n {

// English key and Chinese text of the storage commands' option help.
const std::vector<std::pair<const char*, const char*>>& CommandOptionTexts();

}  // namespace orvex::storagetool::framework::i18n
