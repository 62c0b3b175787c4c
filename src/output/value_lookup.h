// Looking up parts of a decoded answer by the expressions of the output
// options (JMESPath, with a segment-by-segment fallback for names the
// evaluator rejects). Errors are plain (untagged); callers tag them.
// A returned null means "no value".
#pragma once

#include <optional>
#include <string_view>

#include "common/errors.h"
#include "jmespath/value.h"
#include "output/decoded_value.h"

namespace orvex::output {

using jmespath::Value;

// The whole expression through the evaluator. A number token where none is
// allowed, or a missing identifier, is no error but no value (the fallbacks
// then try the name literally); other syntax errors become
// OUTPUT_ROWS_SYNTAX_ERROR, OUTPUT_ROWS_CN_COLON_ERROR,
// OUTPUT_ROWS_BRACKET_ERROR, OUTPUT_ROWS_EXPRESSION_ERROR ("]") or
// OUTPUT_PARAM_INVALID_ERROR with `option` as the parameter name.
// Values found point into `value` (which must outlive them) or hold their own.
common::Result<Value> getPathValue(std::string_view expression, const Value& value, std::string_view option);

// getPathValue, else the walk over the "."-separated segments (literal
// member keys, [index] checks); a segment that finds nothing gives
// OUTPUT_ROWS_PARAM_INCORRECT_ERROR.
common::Result<Value> getSpecifiedValueForJson(std::string_view expression, const Value& value,
                                               std::string_view option);
common::Result<Json> getSpecifiedValueForJson(std::string_view expression, const Json& value,
                                              std::string_view option);

// getSpecifiedValueForJson that never gives no value: NOT_ROOT_ELEMENT_ERROR.
common::Result<Value> getSpecifiedValueForTable(std::string_view expression, const Value& value,
                                                std::string_view option);
common::Result<Json> getSpecifiedValueForTable(std::string_view expression, const Json& value,
                                               std::string_view option);

// The lookup of cli-query: getPathValue, and when its result is empty
// (isEmpty) the plain path walk WalkPath with "." (no value possible).
common::Result<Value> getSpecifiedValue(std::string_view query, const Value& value, std::string_view option);
common::Result<Json> getSpecifiedValue(std::string_view query, const Json& value, std::string_view option);

// The compiled expression, from the cache the lookups share (kept for the
// run: values found may point into its literals); nullptr when it does not
// compile.
const jmespath::Expression* CompiledQuery(std::string_view expression);

// The widest text form (ValueText's byte length) among the elements of a
// list projection's result ("[].name", "rows[*].id"), read one element at a
// time so that the list is never held, and whether any element is not
// empty (isEmpty). Nullopt when `expression` is no list projection, fails,
// or gives null (its base is no list).
struct ProjectedWidth {
  int width = 0;
  bool anyNotEmpty = false;
};
std::optional<ProjectedWidth> WidestProjected(std::string_view expression, const Value& value);

// Checks of a segment with brackets that found nothing on `value`.
common::Result<void> handleIncorrectFiled(std::string_view segment, const Value& value, std::string_view option);
common::Result<void> handleIncorrectFiled(std::string_view segment, const Json& value, std::string_view option);

// Index checks: `array` must be a list and `index` a decimal integer below
// its length (negative indexes pass).
common::Result<void> handleArrayIndexError(const Value& array, std::string_view index, std::string_view option,
                                           std::string_view field);
common::Result<void> handleArrayIndexError(const Json& array, std::string_view index, std::string_view option,
                                           std::string_view field);

// A segment "key[...]" that the evaluator rejected, resolved on an object.
common::Result<Value> getArrayIndexValue(std::string_view segment, const Value& object, std::string_view option);
common::Result<Json> getArrayIndexValue(std::string_view segment, const Json& object, std::string_view option);

}  // namespace orvex::output
