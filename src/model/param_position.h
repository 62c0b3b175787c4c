// Where a reserved short name that an API also declares belongs: the two
// lists of special APIs and the question put to the user.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/errors.h"
#include "common/param_model.h"

namespace orvex::model {

// (in either special list, in the list of APIs whose body takes free keys).
// An entry "service/operation/version" matches the service and operation
// ignoring case, with or without that version.
std::pair<bool, bool> IsSpecialServiceApi(std::string_view service, std::string_view operation);

// Asks whether --<typedName> is a system parameter, an API parameter or both
// (the free-key wording when `customizableBody`), reads one word from the
// console input and sets the parameter's ParamPosition by handleParamType.
// A failed read (end of input, an empty line, more than one word) is
// returned tagged [USE_ERROR].
common::Result<void> IsInCustomizeBody(common::InputParam& param, std::string_view typedName,
                                       bool customizableBody);

// "a" -> "sys", "b" -> "api", "c" -> "both" (any case), each with its hint;
// anything else fails with INVALID_PARAMETER [USE_ERROR], position unchanged.
common::Result<void> handleParamType(common::InputParam& param, std::string_view answer,
                                     std::string_view typedName);

}  // namespace orvex::model
