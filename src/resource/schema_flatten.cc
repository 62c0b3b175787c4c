// The schema walk: one InnerParam per leaf of a body or array schema, named by
// the path that leads to it (member keys, "[N]" for array elements, "{*}" for
// map entries). Every branch works on its own copy of the record.
#include <algorithm>

#include "common/console.h"
#include "resource/parse_session.h"

namespace orvex::resource::parser {

namespace {

using common::CLIDebug;
using common::Fail;
using common::Sprintf;

// Ties Session::Enter to Leave for one level of the walk. Leave runs only if Enter succeeded, so a
// refused level does not upset the count, and early returns need no cleanup of their own.
class DepthGuard {
 public:
  explicit DepthGuard(Session& s) : s_(s), ok_(s.Enter()) {}
  ~DepthGuard() {
    if (ok_) s_.Leave();
  }
  bool ok() const { return ok_; }

 private:
  Session& s_;
  bool ok_;
};

// A missing list counts as empty, so a schema without "required" demands nothing.
bool listsText(const DocNode* list, std::string_view text) {
  if (!list) return false;
  return std::any_of(list->items.begin(), list->items.end(),
                     [&](const DocNode* n) { return n->IsText() && n->text == text; });
}

// The body schema of the parameter list; names the body record on the way.
common::Result<const DocNode*> getBodyParamMap(const DocNode& params, InnerParam& record) {
  // Stops at the first body parameter that has a schema map. Parameters in other positions are
  // passed over, and a body parameter without a schema lets the search go on.
  for (size_t i = 0; i < params.items.size(); ++i) {
    const DocNode* p = params.items[i];
    if (!p->IsMap()) {
      CLIDebug("Failed to convert array parameter element to map type. Index: " + std::to_string(i));
      return Fail(WrongValueError("parameters"));
    }
    if (const std::string* ref = p->TextAt("$ref")) {
      std::string piece(LastRefPiece(*ref));
      // The target is looked up as a member of the referencing parameter itself, not from the
      // document root.
      const DocNode* resolved = p->MapAt(piece);
      if (!resolved) {
        CLIDebug(Sprintf("Failed to obtain $ref parameter. Cause: %s does not exist.", *ref));
        return Fail(ValueMissingError("$ref"));
      }
      p = resolved;
      SetPlaceholderName(record, piece);
    }
    const std::string* in = p->TextAt("in");
    if (!in) return Fail(ValueMissingError("position"));
    if (*in != "body") continue;
    if (const std::string* name = p->TextAt("name")) SetPlaceholderName(record, *name);
    if (const DocNode* schema = p->MapAt("schema")) return schema;
  }
  // Null inside a success means there is no body schema; getBodyParam turns it into an empty list,
  // not an error.
  return nullptr;
}

// Recurses through setBodyParams, so every reference followed costs one depth level and a circular
// reference cannot recurse without passing the DepthGuard.
common::Result<void> setRefParam(Session& s, const DocNode& schema, ParamResult& result, InnerParam record) {
  const std::string* ref = schema.TextAt("$ref");
  // Reached when "$ref" is present but not text, since setBodyParams tests only for presence. Such
  // a schema adds nothing.
  if (!ref) return {};
  std::string piece(LastRefPiece(*ref));
  SetPlaceholderName(record, piece);
  if (const DocNode* resolved = schema.MapAt(piece)) return setBodyParams(s, *resolved, result, std::move(record));
  return {};  // an unresolvable reference inside a body adds nothing
}

// Builds a fresh record for one property and takes over only the name path, SpecType and
// placeholder mark. The parent's usage, type, default and range therefore cannot leak into the
// child.
common::Result<void> setSingleParam(Session& s, const DocNode& parent, const std::string& key,
                                    const DocNode& prop, ParamResult& result, const InnerParam& parentRecord) {
  if (!prop.IsMap()) return {};
  InnerParam record;
  record.Name = parentRecord.Name;
  record.SpecType = parentRecord.SpecType;
  record.IsPlaceholder = parentRecord.IsPlaceholder;
  const DocNode* xml = prop.MapAt("xml");
  const std::string* xmlName = xml ? xml->TextAt("name") : nullptr;
  // The xml name replaces the key in the path only; the "required" lookup below still uses the
  // key.
  AddSegment(record, xmlName ? *xmlName : key);
  if (const std::string* d = prop.TextAt("description")) record.Usage = *d;
  record.Format = isPasswordFormat(prop) ? "password" : "common";
  // Types of array properties are left to setOtherParamInBody, which sets them when it sees
  // "items".
  if (!prop.MapAt("items")) setParamTypeAndRange(prop, record, false);
  setDefaultAndEnum(prop, record);
  // A child of a named optional parent is not looked up and keeps the record's default. With an
  // optional parent a whose schema has "required": ["b"], b is not marked from that list, because
  // a itself may be left out.
  if (parentRecord.Required || parentRecord.Name.empty()) {
    record.Required = listsText(parent.ListAt("required"), key);
  }
  return setBodyParams(s, prop, result, std::move(record));
}

common::Result<void> parseProperties(Session& s, const DocNode& schema, ParamResult& result,
                                     const InnerParam& record) {
  // The caller must have checked that "properties" is a map, as the pointer is used without a
  // test.
  const DocNode* props = schema.MapAt("properties");
  for (const auto& [key, prop] : props->members) {
    if (auto r = setSingleParam(s, schema, key, *prop, result, record); !r) return r;
  }
  return {};
}

// Finishes a leaf and appends it; the body walk ends here for every parameter it yields.
common::Result<void> setOtherParamValueInBody(const DocNode& schema, ParamResult& result, InnerParam record) {
  // Drops an earlier entry of the same name first. If two allOf branches both lead to a leaf x,
  // the one walked last stays.
  result.RemoveFirst(record.GetParamName());
  setParamTypeAndRange(schema, record, true);
  // A description already taken from the enclosing property wins over the leaf's own.
  if (record.Usage.empty()) {
    if (const std::string* d = schema.TextAt("description")) record.Usage = *d;
  }
  // The schema's own "in" comes first, then a position set by the caller, then "body". An array
  // parameter sent here by setSingleLevelParamValue thus keeps a position such as "query".
  if (const std::string* in = schema.TextAt("in")) {
    record.Position = *in;
  } else if (record.Position.empty()) {
    record.Position = "body";
  }
  if (isPasswordFormat(schema)) {
    record.Format = "password";
  } else if (record.Format.empty()) {
    record.Format = "common";
  }
  setDefaultAndEnum(schema, record);
  if (record.Name.empty() || record.ParamType.empty() || record.Position.empty()) {
    return Fail(ParamInvalidError(record));
  }
  // Checked after the removal above, so replacing an entry still works when the list was full.
  if (result.size() >= Session::kMaxParams || result.segments() >= Session::kMaxNameSegments) {
    return Fail(TooComplexError());
  }
  result.Append(std::move(record));
  return {};
}

common::Result<void> parseAdditionalProperties(Session& s, const DocNode& schema, ParamResult& result,
                                               InnerParam record) {
  const DocNode* extra = schema.MapAt("additionalProperties");
  if (!extra) {
    CLIDebug("Failed to obtain additional properties parameter. Cause: Parameter does not exist.");
    return Fail(ValueMissingError("additionalProperties"));
  }
  // Only an object schema adds the "{*}" segment; with another or no type the value schema is
  // walked under the unchanged name.
  if (const std::string* type = schema.TextAt("type"); type && *type == "object") {
    AddSegment(record, "{*}");
    record.ParamType = "object";
  }
  return setBodyParams(s, *extra, result, std::move(record));
}

common::Result<void> parseAdditionalPropertiesTrue(Session& s, const DocNode& schema, ParamResult& result,
                                                   InnerParam record) {
  const std::string* type = schema.TextAt("type");
  if (!type || *type != "object") return Fail(NotObjectError());
  AddSegment(record, "{*}");
  record.ParamType = "object";
  // "additionalProperties": true gives no value schema to walk, so a bare {"type": "object"}
  // stands for it. It has no members to descend into and ends as one leaf under "{*}". The tree
  // creates the node.
  DocNode* object = s.tree.NewNode(DocNode::Kind::Map);
  object->members["type"] = s.tree.NewText("object");
  return setBodyParams(s, *object, result, std::move(record));
}

}  // namespace

common::Result<std::vector<InnerParam>> getBodyParam(Session& s, const DocNode& params) {
  InnerParam record;
  // The body root counts as required, so setSingleParam reads the top-level "required" list even
  // when the root already has a name.
  record.Required = true;
  auto schema = getBodyParamMap(params, record);
  if (!schema) return Fail(schema.error());
  if (!*schema || (*schema)->members.empty()) return std::vector<InnerParam>{};
  // Last resort for a name: a document called CreateServer gives CreateServerBody. Being a
  // placeholder, it gives way to a "name" found in the schema later.
  if (!record.IsPlaceholder && record.Name.empty()) {
    if (const std::string* name = s.apiDocument->TextAt("name")) {
      record.Name = {*name + "Body"};
      record.IsPlaceholder = true;
    }
  }
  ParamResult result;
  if (auto r = setBodyParams(s, **schema, result, std::move(record)); !r) return Fail(r.error());
  std::vector<InnerParam> list = result.Take();
  SortParams(list);
  return list;
}

// Picks one way to read the schema, in fixed order: reference, non-empty properties,
// additionalProperties (only without "items"), then everything else. Each call takes one depth
// level, and refusal becomes TooComplexError.
common::Result<void> setBodyParams(Session& s, const DocNode& schema, ParamResult& result, InnerParam record) {
  DepthGuard guard(s);
  if (!guard.ok()) return Fail(TooComplexError());
  if (schema.Get("$ref")) return setRefParam(s, schema, result, std::move(record));
  if (const DocNode* props = schema.MapAt("properties"); props && !props->members.empty()) {
    return parseProperties(s, schema, result, record);
  }
  if (!schema.MapAt("items")) {
    if (schema.MapAt("additionalProperties")) return parseAdditionalProperties(s, schema, result, std::move(record));
    if (schema.BoolAt("additionalProperties").value_or(false)) {
      return parseAdditionalPropertiesTrue(s, schema, result, std::move(record));
    }
  }
  return setOtherParamInBody(s, schema, result, std::move(record));
}

// Walks the schema's combined branches and map-valued members, among them "items". If there was
// nothing to walk, the schema itself becomes the leaf.
common::Result<void> setOtherParamInBody(Session& s, const DocNode& schema, ParamResult& result,
                                         InnerParam record) {
  if (schema.MapAt("items")) setParamTypeAndRange(schema, record, false);
  bool walked = false;
  for (const auto& [key, value] : schema.members) {
    if ((key == "allOf" || key == "oneOf" || key == "anyOf") && value->IsList()) {
      record.SpecType = key;
      for (const DocNode* branch : value->items) {
        // Skipped entries do not set walked, so a list without a single map leaves the schema a
        // leaf.
        if (!branch->IsMap()) continue;
        walked = true;
        setParamTypeAndRange(schema, record, false);
        if (auto r = setBodyParams(s, *branch, result, record); !r) return r;
      }
    } else if (value->IsMap() && key != "xml" && key != "example") {
      walked = true;
      const DocNode* sub = value;
      if (const std::string* type = value->TextAt("type"); type && key == "not") {
        // Read as "any type but this one", without changing the shared node.
        DocNode* negated = s.tree.ShallowCopy(*value);
        // Type "string" becomes "!string". Only the copy's member is pointed at the new text.
        negated->members["type"] = s.tree.NewText("!" + *type);
        sub = negated;
      }
      if (auto r = setBodyParams(s, *sub, result, record); !r) return r;
    }
  }
  // Comes after the loop, so the name reaches only the leaf below and not the records already
  // passed to sub-schemas.
  if (const std::string* name = schema.TextAt("name"); name && (record.IsPlaceholder || record.Name.empty())) {
    record.Name = {*name};
    record.IsPlaceholder = false;
  }
  if (walked) return {};
  return setOtherParamValueInBody(schema, result, std::move(record));
}

}  // namespace orvex::resource::parser
