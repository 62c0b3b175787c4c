// The Chinese side of the help texts and messages, keyed by their English text.
#pragma once

#include <string>
#include <string_view>

namespace orvex::storagetool::framework::i18n {

// The Chinese text of `key`, compared byte for byte; nullptr when none.
const std::string* ChineseText(std::string_view key);

}  // namespace orvex::storagetool::framework::i18n
