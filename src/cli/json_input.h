// The JSON input file of cli-jsonInput: finding the parameter, reading the
// file under the whole-file lock, and turning its groups into parameter maps.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::cli {

// The largest JSON input file read (bytes, inclusive).
inline constexpr long long kJsonInputMaxSize = 5 * 1024 * 1024;

// Finds cli-jsonInput (or jsonInput; the cli- form wins with a warning) and
// records it in the command's JsonInputInfo. A short form on an API whose
// body takes free keys is asked about first; only a system reading counts.
// Absent: nothing happens.
common::Result<void> isJsonInput(model::Context& ctx);

// Reads and decodes the file of JsonInputInfo into its Content. Errors, all
// [USE_ERROR]: INCORRECT_FILE_TYPE_ERROR (not ".json"), READ_PARAM_FILE_ERROR
// (missing, over 5 MiB, unreadable), JSONINPUT_FILE_PARSE_ERROR (not JSON,
// wrong kind of group), PARAM_JSONINPUT_FORMAT_ERROR (no group at all).
common::Result<void> UnmarshalJsonInput(model::Context& ctx);

// The parameter map of one group of the JSON input (`position` is the
// group's position). A list value gives one entry per element ("tags.1",
// "tags.2"). Values are text; a "custom." value is asked about once and used
// as written. An entry is secret when its value begins with "custom." or its
// API parameter has the format "password".
common::Result<common::InputParams> assembleJsonInputParams(model::Context& ctx, const nlohmann::json& part,
                                                            std::string_view position);

// The one-time confirmation that "custom." values of the JSON input are used
// as written: asked when `text` begins with (whole-text test: contains)
// "custom.". A no fails with CUSTOM_PARAM_KEY_NOT_ALLOW_ERROR [USE_ERROR].
common::Result<void> executionWhenCustomInJsonInput(model::Context& ctx, std::string_view text, bool wholeText);

// The JSON input's group of `position` ("path", "query", "header", "cookie",
// "formData"), or null when there is no parsed input or no such group.
const nlohmann::json* JsonInputGroup(const model::Context& ctx, std::string_view position);

// The API parameter of `position` that a JSON input key names, or null.
const common::InnerParam* FindNonBodyParamByKey(const model::Context& ctx, std::string_view position,
                                                std::string_view key);

}  // namespace orvex::cli
