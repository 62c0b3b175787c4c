// Random UUIDs in their 36-character text form.
#pragma once

#include <string>

namespace orvex::storagetool::assist {

// A fresh version-4 UUID, lower-case hexadecimal in groups 8-4-4-4-12.
std::string NewUuid();

}  // namespace orvex::storagetool::assist
