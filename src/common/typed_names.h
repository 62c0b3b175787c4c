#pragma once

#include <string>

#include "common/param_model.h"

namespace orvex::common {

// The typed names named by an invalid-parameter message: walking the map,
// one name, or two or three joined by ",", the three followed directly by
// "..." when more were typed.
std::string InvalidParamList(const InputParams& params);

}  // namespace orvex::common
