// Checks of typed values against the API definition, and their conversion to
// JSON values of the declared type. Failures are plain errors; callers tag.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"

namespace orvex::cli {

// By `type`: "string"/"file" text, "integer" 64-bit whole number,
// "number"/"float" double, "boolean"; any other type passes as text.
common::Result<nlohmann::json> IsBaseTypeValueValid(const common::InnerParam& api, std::string_view type,
                                                    std::string_view name, std::string_view value);
// The type check of a parameter outside the body (not for "!" types).
common::Result<void> checkNotBodyParam(std::string_view name, std::string_view value,
                                       const common::InnerParam& api);
common::Result<void> IsStringValueValid(const common::InnerParam& api, std::string_view name,
                                        std::string_view value);
common::Result<void> checkEnumValue(const common::InnerParam& api, std::string_view name, std::string_view value);
common::Result<long long> IsIntegerValueValid(const common::InnerParam& api, std::string_view name,
                                              std::string_view value);
common::Result<double> IsFloatValueValid(const common::InnerParam& api, std::string_view name,
                                         std::string_view value);
common::Result<bool> IsBoolValueValid(const common::InnerParam& api, std::string_view name,
                                      std::string_view value);

// The element type of an array type ("array<array<integer>>" -> "integer").
std::string GetRowParamType(std::string_view type);

// "Min.: %s", "Max.: %s", "Min.: %s; max.: %s" in plain decimal.
std::string convertMinValue(double v);
std::string convertMaxValue(double v);
std::string convertMinAndMaxValue(double min, double max);

}  // namespace orvex::cli
