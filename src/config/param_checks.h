// Small stateless checks on typed-in configuration parameters. Every failure
// is tagged [USE_ERROR].
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/configuration.h"

namespace orvex::config {

// A signed decimal whole number (optional sign, leading zeros allowed).
bool ParseDecimalInt(std::string_view v, long long& out);

// "Min.: <min>; max.: <max>", the range text of PARAM_OUT_OF_RANGE_ERROR.
std::string RangeText(long long min, long long max);

// Fails with CONFIGURE_PARAM_ERROR when `shortName` has a maximum length
// (bytes) and `value` is longer; other names pass.
common::Result<void> CheckParamLen(std::string_view shortName, std::string_view shownName, std::string_view value);
// A signed decimal whole number from 0 to 5.
common::Result<long long> CheckRetryCount(std::string_view shownName, std::string_view value);
common::Result<void> IsValidRetryCount(std::string_view shownName, long long n);

// The named source profile of an agency or assume-role profile is usable;
// `out` receives a bound copy of it.
common::Result<void> SourceProfileValid(Conf& conf, const common::InputParams& params,
                                        std::string_view sourceName, Profile* out);

// Rules for a profile that does not exist yet; may add a defaulted cli-mode
// parameter to `params`.
common::Result<void> checkNewSet(common::InputParams& params);

common::Result<void> AllParamForAkSkExist(const common::InputParams& params);
common::Result<void> AllParamForSsoExist(const common::InputParams& params);
common::Result<void> AllParamForAgExist(const common::InputParams& params);

}  // namespace orvex::config
