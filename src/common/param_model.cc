#include "common/param_model.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace orvex::common {
namespace {

using Json = nlohmann::ordered_json;

// Whole values within the 64-bit range are written as integers so that the
// no-bound sentinels read -9223372036854775808 and 9223372036854775808.
Json NumberJson(double v) {
  if (std::isfinite(v) && std::trunc(v) == v) {
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return Json(static_cast<std::int64_t>(v));
    if (v >= 0 && v < 18446744073709551616.0) return Json(static_cast<std::uint64_t>(v));
  }
  return Json(v);
}

Json StringListJson(const std::vector<std::string>& list) {
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s);
  return out;
}

CliErrorType BadKey(std::string_view record, std::string_view key, std::string_view want) {
  return CliErrorType{fmt::format("invalid {} record: \"{}\" must be {}", record, key, want)};
}

// Reads the members of one stored record; a missing or null member keeps
// the field's default, a member of another JSON type is an error.
class Reader {
 public:
  Reader(const Json& obj, std::string_view record) : obj_(obj), record_(record) {}

  const Json* Find(std::string_view key) const {
    auto it = obj_.find(key);
    if (it == obj_.end() || it->is_null()) return nullptr;
    return &*it;
  }

  Result<void> Text(std::string_view key, std::string& out) const {
    const Json* v = Find(key);
    if (!v) return {};
    if (!v->is_string()) return Fail(BadKey(record_, key, "a string"));
    out = v->get_ref<const std::string&>();
    return {};
  }

  Result<void> Bool(std::string_view key, bool& out) const {
    const Json* v = Find(key);
    if (!v) return {};
    if (!v->is_boolean()) return Fail(BadKey(record_, key, "a boolean"));
    out = v->get<bool>();
    return {};
  }

  Result<void> Number(std::string_view key, double& out) const {
    const Json* v = Find(key);
    if (!v) return {};
    if (!v->is_number()) return Fail(BadKey(record_, key, "a number"));
    out = v->get<double>();
    return {};
  }

  Result<void> TextList(std::string_view key, std::vector<std::string>& out) const {
    const Json* v = Find(key);
    if (!v) return {};
    if (!v->is_array()) return Fail(BadKey(record_, key, "a list of strings"));
    std::vector<std::string> list;
    for (const auto& e : *v) {
      if (!e.is_string()) return Fail(BadKey(record_, key, "a list of strings"));
      list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return {};
  }

 private:
  const Json& obj_;
  std::string_view record_;
};

}  // namespace

std::string InnerParam::GetParamName() const {
  std::string out;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    if (i > 0) out += '.';
    out += Name[i];
  }
  return out;
}

InputParamPtr MakeInputParam(std::string value) {
  auto p = std::make_shared<InputParam>();
  p->Value = std::move(value);
  return p;
}

Json InnerParamToJson(const InnerParam& p) {
  Json j = Json::object();
  if (!p.Name.empty()) j["Name"] = StringListJson(p.Name);
  j["Required"] = p.Required;
  if (!p.Position.empty()) j["Position"] = p.Position;
  if (!p.ParamType.empty()) j["ParamType"] = p.ParamType;
  j["Usage"] = p.Usage;
  if (!p.Default.is_null()) j["Default"] = p.Default;
  if (!p.EnumValue.empty()) {
    Json list = Json::array();
    for (const auto& v : p.EnumValue) list.push_back(v);
    j["EnumValue"] = std::move(list);
  }
  const std::pair<const char*, double> bounds[] = {
      {"MinLength", p.MinLength}, {"MaxLength", p.MaxLength}, {"MinItems", p.MinItems},
      {"MaxItems", p.MaxItems},   {"Minimum", p.Minimum},     {"Maximum", p.Maximum},
  };
  for (const auto& [key, v] : bounds) {
    if (v != 0) j[key] = NumberJson(v);
  }
  const std::pair<const char*, const std::string*> texts[] = {
      {"Pattern", &p.Pattern}, {"SpecType", &p.SpecType}, {"CollectionFormat", &p.CollectionFormat},
      {"Style", &p.Style},     {"Format", &p.Format},
  };
  for (const auto& [key, v] : texts) {
    if (!v->empty()) j[key] = *v;
  }
  if (p.Explode) j["Explode"] = true;
  if (p.IsPlaceholder) j["IsPlaceholder"] = true;
  return j;
}

Result<InnerParam> InnerParamFromJson(const Json& value) {
  if (!value.is_object()) return Fail(CliErrorType{"invalid API parameter record: not a JSON object"});
  const Reader r(value, "API parameter");
  InnerParam p;
  Result<void> steps[] = {
      r.TextList("Name", p.Name),
      r.Bool("Required", p.Required),
      r.Text("Position", p.Position),
      r.Text("ParamType", p.ParamType),
      r.Text("Usage", p.Usage),
      r.Number("MinLength", p.MinLength),
      r.Number("MaxLength", p.MaxLength),
      r.Number("MinItems", p.MinItems),
      r.Number("MaxItems", p.MaxItems),
      r.Number("Minimum", p.Minimum),
      r.Number("Maximum", p.Maximum),
      r.Text("Pattern", p.Pattern),
      r.Text("SpecType", p.SpecType),
      r.Text("CollectionFormat", p.CollectionFormat),
      r.Text("Style", p.Style),
      r.Text("Format", p.Format),
      r.Bool("Explode", p.Explode),
      r.Bool("IsPlaceholder", p.IsPlaceholder),
  };
  for (auto& s : steps) {
    if (!s) return Fail(std::move(s.error()));
  }
  if (const Json* d = r.Find("Default")) p.Default = *d;
  if (const Json* e = r.Find("EnumValue")) {
    if (!e->is_array()) return Fail(BadKey("API parameter", "EnumValue", "a list"));
    p.EnumValue.assign(e->begin(), e->end());
  }
  return p;
}

Json InnerParamListToJson(const std::vector<InnerParam>& params) {
  Json out = Json::array();
  for (const auto& p : params) out.push_back(InnerParamToJson(p));
  return out;
}

Result<std::vector<InnerParam>> InnerParamListFromJson(const Json& value) {
  std::vector<InnerParam> out;
  if (value.is_null()) return out;
  if (!value.is_array()) return Fail(CliErrorType{"invalid API parameter list: not a JSON array"});
  out.reserve(value.size());
  for (const auto& e : value) {
    auto p = InnerParamFromJson(e);
    if (!p) return Fail(std::move(p.error()));
    out.push_back(std::move(*p));
  }
  return out;
}

Json InputParamToJson(const InputParam& p) {
  Json j = Json::object();
  j["InputKey"] = StringListJson(p.InputKey);
  j["Value"] = p.Value;
  j["IsCustom"] = p.IsCustom;
  j["IsEncrypt"] = p.IsEncrypt;
  j["HasParsed"] = p.HasParsed;
  j["ParamPosition"] = p.ParamPosition;
  j["MatchedApiType"] = static_cast<int>(p.MatchedApiType);
  j["MatchedApiParam"] = InnerParamToJson(p.MatchedApiParam);
  return j;
}

Result<InputParam> InputParamFromJson(const Json& value) {
  if (!value.is_object()) return Fail(CliErrorType{"invalid parameter record: not a JSON object"});
  const Reader r(value, "parameter");
  InputParam p;
  Result<void> steps[] = {
      r.TextList("InputKey", p.InputKey), r.Text("Value", p.Value),
      r.Bool("IsCustom", p.IsCustom),     r.Bool("IsEncrypt", p.IsEncrypt),
      r.Bool("HasParsed", p.HasParsed),   r.Text("ParamPosition", p.ParamPosition),
  };
  for (auto& s : steps) {
    if (!s) return Fail(std::move(s.error()));
  }
  if (const Json* t = r.Find("MatchedApiType")) {
    if (!t->is_number_integer() || t->get<std::int64_t>() < 0 || t->get<std::int64_t>() > 2)
      return Fail(BadKey("parameter", "MatchedApiType", "0, 1 or 2"));
    p.MatchedApiType = static_cast<ParamMatchType>(t->get<int>());
  }
  if (const Json* m = r.Find("MatchedApiParam")) {
    auto inner = InnerParamFromJson(*m);
    if (!inner) return Fail(std::move(inner.error()));
    p.MatchedApiParam = std::move(*inner);
  }
  return p;
}

Json InputParamsToJson(const InputParams& params) {
  Json j = Json::object();
  for (const auto& [name, p] : params) {
    if (p) j[name] = InputParamToJson(*p);
  }
  return j;
}

Result<InputParams> InputParamsFromJson(const Json& value) {
  InputParams out;
  if (value.is_null()) return out;
  if (!value.is_object()) return Fail(CliErrorType{"invalid parameter map: not a JSON object"});
  for (const auto& [name, v] : value.items()) {
    auto p = InputParamFromJson(v);
    if (!p) return Fail(std::move(p.error()));
    out[name] = std::make_shared<InputParam>(std::move(*p));
  }
  return out;
}

}  // namespace orvex::common
