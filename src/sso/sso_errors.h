// The one error of the sign-in flow: CONFIG_SSO_LOGIN_ERROR around a cause.
#pragma once

#include <string_view>

#include "common/errors.h"
#include "common/messages.h"

namespace orvex::sso {

inline common::CliErrorType LoginError(std::string_view cause, common::ErrTag tag,
                                       common::ErrKind kind = common::ErrKind::None) {
  return common::CliErrorType{common::GetMessageWithOneParam("CONFIG_SSO_LOGIN_ERROR", cause), tag, kind};
}

}  // namespace orvex::sso
