// Walks a decoded JSON value along a plain path of keys and [index] steps,
// without any query language: used for references inside API definitions
// ("/" separator) and as the last fallback of the output lookups (".").
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::util {

// The value at `path` in `value`, or nullopt when any step finds nothing.
// Steps are separated by `sep`; a step "name[i]" takes element i (a negative
// i counts from the end) of the member `name`; a step on a list collects that
// key of every element that has it. A path that begins with `sep` is one key.
// Never fails: problems are traced with --debug and give nullopt.
//   GetObject(doc, "a.b[-1]", '.')   // last element of doc.a.b
template <class J>
std::optional<J> GetObject(const J& value, std::string_view path, char sep);

// The member `key` of an object; of a list, a new list of that key of every
// element where it is found (never an error). Errors: "failed to obtain
// attributes from null object" (null), "invalid key. <key> is not found in
// the object", "the object is not a map".
template <class J>
std::expected<J, std::string> getByKey(const J& value, std::string_view key);
// The member `key` of an object, or "invalid key. <key> is not found in the object".
template <class J>
std::expected<J, std::string> getMapValue(const J& object, std::string_view key);
// The list of getByKey of every element of `list` where it succeeds.
template <class J>
J getSliceValue(const J& list, std::string_view key);

// A decimal integer with an optional sign ("+1", "-2"), nothing else; nullopt
// also when it does not fit in 62 bits.
std::optional<long long> ParseSignedDecimal(std::string_view text);

// Element i of a list of n (n + i for -n <= i < 0). Errors: "the index is
// out of range. Length: <n>; index: <i>", "the object is not a slice".
template <class J>
std::expected<J, std::string> getByIdx(const J& value, long long index);

}  // namespace orvex::util
