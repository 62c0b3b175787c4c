// The fields of one parameter record: type, bounds, array levels, defaults,
// enumerations, and the order of the finished list.
#include <algorithm>
#include <array>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "resource/parse_session.h"

namespace orvex::resource::parser {

namespace {

// Only the first occurrence changes; a text without one stays as it is.
void replaceFirst(std::string& text, std::string_view what, std::string_view with) {
  size_t p = text.find(what);
  if (p != std::string::npos) text.replace(p, what.size(), with);
}

common::CliErrorType openApiError(std::string message) {
  return common::CliErrorType{std::move(message), common::ErrTag::OpenApi};
}

}  // namespace

// A placeholder is replaced, not extended. A placeholder name "x" followed by the segment "[N]"
// gives just "[N]"; a further "id" gives "[N]", "id".
void AddSegment(InnerParam& record, const std::string& segment) {
  if (record.IsPlaceholder || record.Name.empty()) {
    record.Name = {segment};
  } else {
    record.Name.push_back(segment);
  }
  record.IsPlaceholder = false;
}

// Does nothing once the record has a real name, so a placeholder cannot overwrite segments already
// collected.
void SetPlaceholderName(InnerParam& record, const std::string& segment) {
  if (record.IsPlaceholder || record.Name.empty()) {
    record.Name = {segment};
    record.IsPlaceholder = true;
  }
}

common::CliErrorType EmptyKeyError(std::string_view key) {
  return openApiError(common::GetMessageWithOneParam("API_DETAILS_GET_FAILED_EMPTY_KEY_ERROR", key));
}
common::CliErrorType WrongValueError(std::string_view key) {
  return openApiError(common::GetMessageWithOneParam("API_DETAILS_GET_FAILED_WRONG_VALUE_ERROR", key));
}
common::CliErrorType ValueMissingError(std::string_view key) {
  return openApiError(common::GetMessageWithOneParam("API_DETAILS_GET_FAILED_PARAM_VALUE_MISSING_ERROR", key));
}
common::CliErrorType ParamInvalidError(const InnerParam& p) {
  return openApiError(common::GetMessageWithOneParam("API_DETAILS_GET_FAILED_PARAM_INVALID_ERROR", p.GetParamName()));
}
common::CliErrorType NotObjectError() {
  return openApiError(common::GetMessage("API_DETAILS_GET_FAILED_PARAM_NOT_OBJECT_ERROR"));
}
common::CliErrorType TooComplexError() {
  return openApiError(common::GetMessageWithOneParam(
      "API_DETAILS_GET_FAILED_ERROR", "The parameter schemas are nested too deeply or are too large."));
}

bool isPasswordFormat(const DocNode& m) {
  const std::string* format = m.TextAt("format");
  if (format && *format == "password") return true;
  std::optional<bool> obfuscated = m.BoolAt("x-obfuscated");
  return obfuscated.value_or(false);
}

void setDefaultAndEnum(const DocNode& m, InnerParam& record) {
  if (const DocNode* d = m.Get("default")) {
    // A null, an empty text and a text made only of quote characters count as no default;
    // record.Default then keeps its earlier value.
    bool unset = d->kind == DocNode::Kind::Null ||
                 (d->IsText() && (d->text.empty() || d->text == "\"\"" || d->text == "\"'"));
    if (!unset) record.Default = NodeToJson(*d);
  }
  if (const DocNode* e = m.ListAt("enum")) {
    // The list replaces an earlier enumeration instead of adding to it.
    record.EnumValue.clear();
    for (const DocNode* v : e->items) record.EnumValue.push_back(NodeToJson(*v));
  }
}

// "string" must match exactly, while the numeric names match in any case. Missing string bounds
// leave the record's earlier values, but missing numeric bounds are reset to kNoMinimum and
// kNoMaximum. A negated type such as "!string" matches neither branch and sets no bounds.
void setParamRange(std::string_view type, const DocNode& m, InnerParam& record) {
  if (type == "string") {
    if (auto v = m.NumberAt("minLength")) record.MinLength = *v;
    if (auto v = m.NumberAt("maxLength")) record.MaxLength = *v;
    if (const std::string* p = m.TextAt("pattern")) record.Pattern = *p;
    return;
  }
  std::string t = common::ToLower(type);
  if (t == "integer" || t == "number" || t == "float") {
    record.Minimum = m.NumberAt("minimum").value_or(common::kNoMinimum);
    record.Maximum = m.NumberAt("maximum").value_or(common::kNoMaximum);
  }
}

// Each call adds one "[N]" segment, so it must run once per array level. ParamType has to be set
// before the call, since the guard reads it.
void setParamArray(const DocNode& m, InnerParam& record) {
  if (!record.ParamType.starts_with("array")) return;
  AddSegment(record, "[N]");
  if (auto v = m.NumberAt("minItems")) record.MinItems = *v;
  if (auto v = m.NumberAt("maxItems")) record.MaxItems = *v;
  // An enumeration on the items is stored on the array's own record.
  if (const DocNode* items = m.MapAt("items")) {
    if (const DocNode* e = items->ListAt("enum")) {
      record.EnumValue.clear();
      for (const DocNode* v : e->items) record.EnumValue.push_back(NodeToJson(*v));
    }
  }
}

// "%v" marks the slot for the item type that is not yet known. "array<%v>" with "array" becomes
// "array<array<%v>>", and a following "string" makes it "array<array<string>>". Once the slot is
// filled, further known types change nothing.
void setParamArrayType(InnerParam& record, const std::string& itemType) {
  if (record.ParamType == "array") return;
  if (itemType == "array") {
    replaceFirst(record.ParamType, "%v", "array<%v>");
    return;
  }
  static constexpr std::array<std::string_view, 6> kItemTypes = {"string", "integer", "object",
                                                                 "number", "float",   "boolean"};
  for (std::string_view known : kItemTypes) {
    if (common::EqualFold(itemType, known)) {
      replaceFirst(record.ParamType, "%v", known);
      return;
    }
    std::string negated = "!" + std::string(known);
    if (common::EqualFold(itemType, negated)) {
      replaceFirst(record.ParamType, "%v", negated);
      return;
    }
  }
  // An unknown item type reduces the whole text, nested levels included, to "array"; the first
  // test then stops later calls from filling it.
  record.ParamType = "array";
}

void setTypeAndRangeFromRef(const DocNode& schema, InnerParam& record) {
  const std::string* ref = schema.TextAt("$ref");
  if (!ref) return;
  // The referenced definition is looked up as a member of the schema node itself, so it must have
  // been placed there before this runs.
  const DocNode* resolved = schema.MapAt(LastRefPiece(*ref));
  if (!resolved) {
    common::CLIDebug(common::Sprintf("Failed to obtain $ref parameter. Cause: %s does not exist.", *ref));
    return;
  }
  if (const std::string* type = resolved->TextAt("type")) {
    record.ParamType = *type;
    setParamRange(*type, *resolved, record);
  }
}

// Called once per level of a parameter, it completes the type step by step. For an array of
// integers, the first call gives "array<%v>" and the segment "[N]"; a leaf call with type
// "integer" and maximum 10 then gives "array<integer>" and Maximum 10. Length, pattern and numeric
// bounds are taken at the leaf, except through a reference, which sets them at once.
void setParamTypeAndRange(const DocNode& given, InnerParam& record, bool leaf) {
  const DocNode* m = &given;
  std::string typeText;
  if (const std::string* t = given.TextAt("type")) {
    typeText = *t;
  } else if (const DocNode* schema = given.MapAt("schema")) {
    bool negated = false;
    if (const DocNode* n = schema->MapAt("not")) {
      schema = n;
      negated = true;
    }
    // From here on, bounds and item limits must be read from the node that holds the type, not
    // from the outer parameter.
    m = schema;
    const std::string* t = schema->TextAt("type");
    if (!t) {
      setTypeAndRangeFromRef(*schema, record);
      return;
    }
    typeText = (negated ? "!" : "") + *t;
  } else {
    return;
  }

  // A copy, because setParamArrayType may rewrite ParamType while the tests below still need the
  // type from before this call.
  const std::string current = record.ParamType;
  if (current.empty()) {
    if (typeText == "array") {
      record.ParamType = "array<%v>";
      setParamArray(*m, record);
    } else {
      record.ParamType = typeText;
    }
  } else {
    bool currentIsArray = current.starts_with("array");
    if (currentIsArray) setParamArrayType(record, common::ToLower(typeText));
    // For an array inside an array, the nested text is already in place; only the next "[N]" and
    // its item limits are added.
    if (typeText == "array" && !leaf) {
      if (!currentIsArray) record.ParamType = "array<%v>";
      setParamArray(*m, record);
    }
    // At a leaf, a plain type replaces an earlier plain one; array texts are left alone.
    if (leaf && typeText != current && !currentIsArray && typeText != "array") record.ParamType = typeText;
  }
  if (leaf) setParamRange(typeText, *m, record);
}

bool ParamLess(const InnerParam& a, const InnerParam& b) {
  if (a.Required != b.Required) return a.Required;
  return a.GetParamName() < b.GetParamName();
}

void SortParams(std::vector<InnerParam>& list) {
  // The dotted names are joined once, not on every comparison.
  struct Key {
    bool required;
    std::string name;
    size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) keys.push_back({list[i].Required, list[i].GetParamName(), i});
  // A stable sort keeps parameters with equal keys in the order they were given.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.required != b.required) return a.required;
    return a.name < b.name;
  });
  std::vector<InnerParam> sorted;
  sorted.reserve(list.size());
  // Each index occurs once, so every record is moved out exactly once before the list is replaced.
  for (const Key& k : keys) sorted.push_back(std::move(list[k.index]));
  list = std::move(sorted);
}

// The result follows the order of kPositions, and required parameters come first only within their
// own position: an optional header parameter still precedes a required query one. An unknown
// position fails the whole list.
common::Result<std::vector<InnerParam>> sortParams(std::vector<InnerParam> list) {
  static constexpr std::array<std::string_view, 6> kPositions = {"header", "path",     "query",
                                                                 "formData", "body", "cookie"};
  std::array<std::vector<InnerParam>, kPositions.size()> groups;
  for (auto& p : list) {
    auto it = std::find(kPositions.begin(), kPositions.end(), p.Position);
    if (it == kPositions.end()) {
      return common::Fail(common::CliErrorType{common::GetMessageWithTwoParam(
          "API_DETAILS_GET_FAILED_PARAM_POSITION_ERROR", p.GetParamName(), p.Position)});
    }
    groups[static_cast<size_t>(it - kPositions.begin())].push_back(std::move(p));
  }
  std::vector<InnerParam> out;
  // The size still holds, because moving from the elements did not remove them.
  out.reserve(list.size());
  for (auto& g : groups) {
    SortParams(g);
    for (auto& p : g) out.push_back(std::move(p));
  }
  return out;
}

// byName_ stores indexes into entries_, so entries must keep their places; that is why removal
// only marks them. The name is read before the record is moved.
void ParamResult::Append(InnerParam p) {
  std::string name = p.GetParamName();
  byName_[name].push_back(entries_.size());
  segments_ += p.Name.size();
  entries_.push_back(std::move(p));
  removed_.push_back(false);
  ++live_;
}

// Removes the oldest entry of that name that is still live; an unknown name is ignored.
void ParamResult::RemoveFirst(const std::string& name) {
  auto it = byName_.find(name);
  if (it == byName_.end() || it->second.empty()) return;
  removed_[it->second.front()] = true;
  it->second.erase(it->second.begin());
  --live_;
}

// Gives the live entries in the order they were appended and leaves the object empty, ready to be
// filled again.
std::vector<InnerParam> ParamResult::Take() {
  std::vector<InnerParam> out;
  out.reserve(live_);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!removed_[i]) out.push_back(std::move(entries_[i]));
  }
  entries_.clear();
  removed_.clear();
  byName_.clear();
  live_ = 0;
  segments_ = 0;
  return out;
}

}  // namespace orvex::resource::parser
