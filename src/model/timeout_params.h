// The run-wide read and connect time-outs of a command: typed value, else the
// chosen profile's, else the start values (config::requestTimeouts()).
#pragma once

#include <string_view>
#include <utility>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::model {

// Sets both time-outs. A typed value must be a whole number of at least 1
// (PARAM_OUT_OF_RANGE_ERROR "Min.: 1", [USE_ERROR]). A missing configuration
// is no error. Writes one debug line with the effective values.
common::Result<void> CheckTimeoutParams(Context& ctx);

// The typed parameter of `name` ("read-timeout" / "connect-timeout"), its
// custom value resolved and the time-out set; an empty new parameter when
// none was typed.
std::pair<common::InputParamPtr, common::Result<void>> setTimeoutByCondition(Context& ctx, std::string_view name);

// "****" for a secret parameter, else its value.
std::string ValueForDebug(const common::InputParam& param);

}  // namespace orvex::model
