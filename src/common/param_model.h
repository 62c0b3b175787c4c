// The two views of a parameter: what the user typed (InputParam) and what the
// API definition declares (InnerParam, the flat parameter model that cached
// API definitions store as JSON), plus the authentication-mode names.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::common {

// A profile's authentication mode, or a request's per-host mode.
using AuthMode = std::string;

namespace auth_mode {
inline constexpr std::string_view AKSK = "AKSK";
inline constexpr std::string_view Token = "token";
inline constexpr std::string_view Agency = "agency";
inline constexpr std::string_view QvmAgency = "qvmAgency";
inline constexpr std::string_view SSO = "SSO";
inline constexpr std::string_view AssumeRole = "AssumeRole";
// Per-host only: sign with the key derived from the AK/SK.
inline constexpr std::string_view DerivedAkSk = "DerivedAkSk";
}  // namespace auth_mode

// How a typed name matched the API's parameters (stored as its number).
enum class ParamMatchType : int {
  NoMatch = 0,
  TotalMatch = 1,    // the typed name names one API parameter completely
  PartialMatch = 2,  // whole leading segments of one or more body parameters
};

// The typed names that matched an API parameter during this run; the
// greatest in ParamNames order is kept. Never stored.
struct LastMatched {
  std::vector<std::string> Total;
  std::vector<std::string> Partial;

  bool operator==(const LastMatched&) const = default;
};

// No-bound sentinels of Minimum / Maximum for numeric parameters (-2^63, 2^63).
inline constexpr double kNoMinimum = -9223372036854775808.0;
inline constexpr double kNoMaximum = 9223372036854775808.0;

// One API parameter of the flat parameter model.
struct InnerParam {
  std::vector<std::string> Name;  // segments; "[N]" array level, "{*}" free key
  bool Required = false;
  std::string Position;   // "path", "query", "header", "cookie", "formData", "body"
  std::string ParamType;  // "string", ..., "array<...>", "!type" for a negated schema
  std::string Usage;
  nlohmann::ordered_json Default;  // null: the document gives none
  std::vector<nlohmann::ordered_json> EnumValue;
  double MinLength = 0;  // 0: no bound
  double MaxLength = 0;
  double MinItems = 0;
  double MaxItems = 0;   // also the greatest query-array index accepted
  double Minimum = 0;    // kNoMinimum: no bound; 0 is a real bound
  double Maximum = 0;    // kNoMaximum: no bound; 0 is a real bound
  std::string Pattern;
  std::string SpecType;  // "allOf", "oneOf", "anyOf"
  std::string CollectionFormat;  // swagger 2
  std::string Style;             // OpenAPI 3
  std::string Format;            // "password" makes typed values secret
  bool Explode = false;          // OpenAPI 3
  bool IsPlaceholder = false;    // stands for the whole request body
  struct LastMatched LastMatched;  // match history of this run; never stored

  // Name joined with "." ("" for no segments).
  std::string GetParamName() const;

  bool operator==(const InnerParam&) const = default;
};

// One typed-in parameter (--name=value). Shared by reference between the
// parameter maps of one invocation, so a change is seen through every map.
struct InputParam {
  std::vector<std::string> InputKey;  // the typed name's segments as matched; empty until then
  std::string Value;
  bool IsCustom = false;   // the value began with "custom."
  bool IsEncrypt = false;  // secret: shown as "****"
  bool HasParsed = false;  // custom reference resolved (at most once)
  std::string ParamPosition;  // "", "sys", "api" or "both"
  ParamMatchType MatchedApiType = ParamMatchType::NoMatch;
  InnerParam MatchedApiParam;  // a copy of the matched API parameter

  bool operator==(const InputParam&) const = default;
};

using InputParamPtr = std::shared_ptr<InputParam>;

// Typed name (without the leading "--") -> the shared parameter object.
using InputParams = std::map<std::string, InputParamPtr>;

// A new parameter object holding `value`, nothing else set.
InputParamPtr MakeInputParam(std::string value = {});

// The stored JSON form of an InnerParam: keys in field order, "Required" and
// "Usage" always present, every other key left out when empty, false or 0,
// LastMatched never written. Whole-valued bounds are written as integers.
nlohmann::ordered_json InnerParamToJson(const InnerParam& param);

// Reads the stored form. Missing and null keys keep their defaults; a key of
// the wrong JSON type, or a value that is not an object, gives a plain error
// naming the key (a cached file may be damaged). Never throws.
Result<InnerParam> InnerParamFromJson(const nlohmann::ordered_json& value);

// A JSON array of InnerParam records (null reads as the empty list).
nlohmann::ordered_json InnerParamListToJson(const std::vector<InnerParam>& params);
Result<std::vector<InnerParam>> InnerParamListFromJson(const nlohmann::ordered_json& value);

// The stored form of an InputParam (request-template headers and cookies):
// "InputKey", "Value", "IsCustom", "IsEncrypt", "HasParsed", "ParamPosition",
// "MatchedApiType", "MatchedApiParam", all always written.
nlohmann::ordered_json InputParamToJson(const InputParam& param);
Result<InputParam> InputParamFromJson(const nlohmann::ordered_json& value);

// A JSON object from name to InputParam record; null entries are skipped
// when writing. Reading gives fresh objects (null reads as the empty map).
nlohmann::ordered_json InputParamsToJson(const InputParams& params);
Result<InputParams> InputParamsFromJson(const nlohmann::ordered_json& value);

// ADL hooks so the records nest in other ordered_json documents.
inline void to_json(nlohmann::ordered_json& j, const InnerParam& p) { j = InnerParamToJson(p); }
inline void to_json(nlohmann::ordered_json& j, const InputParam& p) { j = InputParamToJson(p); }

}  // namespace orvex::common
