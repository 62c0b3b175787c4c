// Filing of the typed-in parameters of a service call: each becomes a system
// parameter, an API parameter at its position, or both, or is refused.
#pragma once

#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::cli {

// Files every entry of ctx.InputParams into the position maps, refuses
// credentials of more than one group (MORE_THAN_ONE_AUTH_TYPE_ERROR,
// [USE_ERROR]) and then reads the JSON input file. The first failure ends it.
common::Result<void> TransformInputParams(model::Context& ctx);

// Matches and files one typed name.
common::Result<void> transformParam(model::Context& ctx, std::string_view typedName,
                                    const common::InputParamPtr& param, bool isShortReserved);

// Settles a short reserved name typed together with its cli- form: the short
// one goes to the API (one warning).
void checkHasCliReservedParam(const common::InputParams& params, std::string_view shortName,
                              common::InputParam& param);

// Puts `param` into the map of `position` ("option", "body", "path", "query",
// "cookie", "header", "formData"); credential names of "option" go to
// AuthParams. An empty value fails (PARAM_VALUE_IS_EMPTY_ERROR) except in the
// body; an unknown position fails with PARAM_INVALID_POSITION_ERROR.
common::Result<void> putParamToCtxByPosition(model::Context& ctx, std::string_view position,
                                             std::string_view typedName, common::InputParamPtr param);

// Refuses a name that overlaps a body parameter already filed.
common::Result<void> compareWithAllBodyParams(const model::Context& ctx, std::string_view typedName);

// Credentials of at most one group; a plain error naming the groups.
common::Result<void> checkSingleAuthParamGroup(const model::Context& ctx);

// The index and element checks of a query array element ("ids.3").
common::Result<void> transArrayQueryParam(std::string_view typedName, std::string_view value,
                                          const common::InnerParam& api);

}  // namespace orvex::cli
