// The document walk shared by both forms (one path, one operation, its
// parameters merged with the path's common ones) and the swagger 2 entry.
#include <algorithm>
#include <array>

#include "common/console.h"
#include "common/text.h"
#include "resource/definition_parser.h"
#include "resource/parse_session.h"

namespace orvex::resource {

namespace parser {

namespace {

using common::CLIDebug;
using common::Fail;
using common::Sprintf;

// The path item's method key, or "$ref", or the empty-key error.
common::Result<std::string> getMethodFromMap(const DocNode& item) {
  // Keys are compared in upper case, so "get" matches. The key is returned as spelled in the
  // document, because the caller uses it to look up the member.
  static constexpr std::array<std::string_view, 8> kMethods = {"GET",  "POST",    "PUT",  "PATCH",
                                                               "DELETE", "HEAD", "OPTIONS", "TRACE"};
  for (const auto& [key, value] : item.members) {
    if (std::find(kMethods.begin(), kMethods.end(), common::ToUpper(key)) != kMethods.end()) return key;
  }
  // Considered only after all members were tried, so a method key wins over a reference.
  if (item.TextAt("$ref")) return std::string("$ref");
  CLIDebug("Incorrect response data. The API method does not exist.");
  return Fail(EmptyKeyError("method"));
}

// Finds the operation, directly or through a reference, and records its method in upper case. The
// returned node belongs to the document tree and is not a copy.
common::Result<DocNode*> getOperationObject(Session& s, const DocNode& item, ApiDefinition& def) {
  auto method = getMethodFromMap(item);
  if (!method) return Fail(method.error());
  if (*method != "$ref") {
    DocNode* op = item.MapAt(*method);
    if (!op) {
      CLIDebug(Sprintf("Failed to parse API details response. Cause: %s is not a map.", *method));
      return Fail(WrongValueError("method"));
    }
    def.Request.Method = common::ToUpper(*method);
    return op;
  }
  // The dereference relies on getMethodFromMap returning "$ref" only when that member is text.
  const std::string& ref = *item.TextAt("$ref");
  // "#/shared/get" splits into "#", "shared" and "get": piece 1 is looked up at the document root,
  // piece 2 is the method key inside it. Further pieces are ignored.
  auto pieces = common::Split(ref, '/');
  if (pieces.size() < 2) {
    CLIDebug(Sprintf("Failed to parse API details response. Cause: %s incorrect.", ref));
    return Fail(WrongValueError("method"));
  }
  DocNode* target = s.apiDocument->MapAt(pieces[1]);
  if (!target) {
    CLIDebug(Sprintf("Failed to parse API details response. Cause: %s does not exist.", ref));
    return Fail(WrongValueError("method"));
  }
  if (pieces.size() < 3) {
    CLIDebug(Sprintf("Failed to parse API details response. Cause: %s incorrect.", ref));
    return Fail(WrongValueError("method"));
  }
  DocNode* op = target->MapAt(pieces[2]);
  if (!op) {
    CLIDebug(Sprintf("Failed to parse API details response. Cause: %s is not a map.", ref));
    return Fail(WrongValueError("method"));
  }
  def.Request.Method = common::ToUpper(pieces[2]);
  return op;
}

// Whether an element of `list` has the text `value` under `key`.
common::Result<bool> checkParamExists(const DocNode& list, std::string_view key, const std::string& value) {
  // Stops at the first match, so an element that is not a map causes an error only if it stands
  // before one.
  for (const DocNode* p : list.items) {
    if (!p->IsMap()) {
      CLIDebug("Failed to convert method parameter to map type.");
      return Fail(WrongValueError("parameters"));
    }
    const std::string* v = p->TextAt(key);
    if (v && *v == value) return true;
  }
  return false;
}

// The operation's own parameters, then every common one not overridden.
common::Result<DocNode*> mergeCommonParameters(Session& s, const DocNode& common, const DocNode& own) {
  // The merge goes into a new list, so neither source list is changed; the parameter nodes
  // themselves are shared.
  DocNode* result = s.tree.NewNode(DocNode::Kind::List);
  result->items = own.items;
  for (DocNode* p : common.items) {
    if (!p->IsMap()) {
      CLIDebug("Failed to convert common parameter to map type.");
      return Fail(WrongValueError("parameters"));
    }
    common::Result<bool> present = false;
    if (const std::string* name = p->TextAt("name")) {
      // Checked against the growing result, so a common parameter listed twice is added once.
      present = checkParamExists(*result, "name", *name);
    } else if (const std::string* ref = p->TextAt("$ref")) {
      // References are compared by their text, without being resolved.
      present = checkParamExists(*result, "$ref", *ref);
    } else {
      CLIDebug("Parameter name and $ref do not exist.");
      return Fail(ValueMissingError("name"));
    }
    // Tells a failed check from a negative answer: the Result tests false on an error, while
    // *present holds the answer.
    if (!present) return Fail(present.error());
    if (!*present) result->items.push_back(p);
  }
  return result;
}

}  // namespace

// Sets document-wide values and has to run before getParamObject, whose operation-level "consumes"
// may replace the content type.
void setTopLevelFields(const DocNode& doc, ApiDefinition& def) {
  if (const std::string* consumes = doc.TextAt("consumes"); consumes && !consumes->empty() && *consumes != "*/*") {
    // A quoted list such as ["application/json"]: the first media type. A
    // text without quotes is taken as the media type itself.
    auto pieces = common::Split(*consumes, '"');
    def.Request.ContentType = pieces.size() > 1 ? std::string(pieces[1]) : *consumes;
  }
  if (const std::string* group = doc.TextAt("group_id"); group && !group->empty()) def.GroupId = *group;
}

// Reduces the document to one operation and its full parameter list, filling path, method,
// description, content type and the auth flag on the way. On success the returned list is never
// null, though it may be empty.
common::Result<ParamObject> getParamObject(Session& s, ApiDefinition& def, bool openApi3) {
  const DocNode& doc = *s.apiDocument;
  DocNode* paths = doc.MapAt("paths");
  if (!paths) return Fail(EmptyKeyError("paths"));
  // Exactly one path is accepted; taking the first member below depends on it.
  if (paths->members.size() != 1) return Fail(WrongValueError("paths"));
  const auto& [pathKey, pathValue] = *paths->members.begin();
  // A base of "/" is left out because "/" and "/servers" would join to "//servers". A base "/v2"
  // gives "/v2/servers".
  if (const std::string* base = doc.TextAt("base_path"); base && *base != "/") def.Request.Path = *base;
  def.Request.Path += pathKey;
  if (!pathValue->IsMap()) {
    CLIDebug("Failed to parse path " + pathKey);
    return Fail(WrongValueError("paths"));
  }
  const DocNode* common = pathValue->ListAt("parameters");
  if (!common) CLIDebug("No common parameters.");

  auto op = getOperationObject(s, *pathValue, def);
  if (!op) return Fail(op.error());
  DocNode& operation = **op;

  // The flag stands on the document in the openApi3 form and on the operation otherwise. If
  // absent, it counts as true.
  const DocNode& authSource = openApi3 ? doc : operation;
  def.Request.XApiExplorerAuth = authSource.BoolAt("x-apiexplorer-auth").value_or(true);
  if (const std::string* d = operation.TextAt("description")) def.Description = *d;
  if (const DocNode* consumes = operation.ListAt("consumes"); consumes && !consumes->items.empty()) {
    const DocNode* first = consumes->items.front();
    if (first->IsText() && !first->text.empty() && first->text != "*/*") def.Request.ContentType = first->text;
  }

  DocNode* own = operation.ListAt("parameters");
  if (own) {
    // With nothing to merge, the operation's own list node is passed on, not a copy.
    if (!common) return ParamObject{own, &operation};
    auto merged = mergeCommonParameters(s, *common, *own);
    if (!merged) return Fail(merged.error());
    return ParamObject{*merged, &operation};
  }
  if (openApi3) CLIDebug("There is no method parameter in the result.");
  // A fresh list keeps the path's common list from being handed out as the operation's own.
  DocNode* result = s.tree.NewNode(DocNode::Kind::List);
  if (common) result->items = common->items;
  return ParamObject{result, &operation};
}

namespace {

// Fills a record from the parameter node itself. The position must be set before the style is
// chosen, and the style before explode, since each default depends on the one before.
void setParamInfo(const DocNode& param, InnerParam& record, bool openApi3) {
  if (const std::string* name = param.TextAt("name")) AddSegment(record, *name);
  if (isPasswordFormat(param)) {
    record.Format = "password";
  } else if (record.Format.empty()) {
    record.Format = "common";
  }
  if (const std::string* d = param.TextAt("description")) record.Usage = *d;
  const std::string* in = param.TextAt("in");
  const DocNode* schema = param.MapAt("schema");
  bool simplePosition = in && (*in == "query" || *in == "path" || *in == "header" || *in == "cookie");
  // Array parameters get their type later in setOtherParamInBody. "items" may stand on the
  // parameter or inside its schema; the second form counts only for the four simple positions.
  bool typedByWalk = param.MapAt("items") || (schema && schema->MapAt("items") && simplePosition);
  if (!typedByWalk) setParamTypeAndRange(param, record, true);
  setDefaultAndEnum(param, record);
  if (in) record.Position = *in;
  if (auto required = param.BoolAt("required")) record.Required = *required;
  if (openApi3) {
    if (const std::string* style = param.TextAt("style")) {
      record.Style = *style;
    } else if (record.Position == "path" || record.Position == "header") {
      record.Style = "simple";
    } else if (record.Position == "query" || record.Position == "cookie") {
      record.Style = "form";
    }
    // Without an explicit value only "form" explodes: a query parameter with no style gets form
    // and true, a path parameter gets simple and false.
    record.Explode = param.BoolAt("explode").value_or(record.Style == "form");
  } else if (const std::string* format = param.TextAt("collectionFormat")) {
    // An explicit collectionFormat wins; "csv" is the default for types that begin with "array".
    record.CollectionFormat = *format;
  } else if (const std::string* type = param.TextAt("type"); type && type->starts_with("array")) {
    record.CollectionFormat = "csv";
  }
}

// A reference to a reference to ... is followed this many times at most.
constexpr int kMaxRefHops = 64;

common::Result<void> setSingleLevelParamValue(Session& s, const DocNode* param, ParamResult& result,
                                              bool openApi3) {
  // Follows chained references in a loop. Hops 0 to 63 are followed; a 65th reference fails with
  // the same error as a missing target, which also ends circular chains.
  for (int hop = 0; const std::string* ref = param->TextAt("$ref"); ++hop) {
    const DocNode* resolved = param->MapAt(LastRefPiece(*ref));
    if (!resolved || hop >= kMaxRefHops) {
      CLIDebug(Sprintf("Failed to obtain $ref parameter. Cause: %s does not exist.", *ref));
      return Fail(ValueMissingError("$ref"));
    }
    param = resolved;
  }
  const std::string* in = param->TextAt("in");
  if (!in) return Fail(ValueMissingError("position"));
  // Not an error: getBodyParam reads the body from the same list in a later pass.
  if (*in == "body") return {};
  InnerParam record;
  setParamInfo(*param, record, openApi3);
  // setOtherParamInBody checks and appends its own leaves, so these two returns bypass the test
  // and Append below.
  if (param->MapAt("items")) return setOtherParamInBody(s, *param, result, std::move(record));
  if (const DocNode* schema = param->MapAt("schema"); schema && schema->MapAt("items")) {
    return setOtherParamInBody(s, *schema, result, std::move(record));
  }
  if (record.Name.empty() || record.ParamType.empty() || record.Position.empty()) {
    return Fail(ParamInvalidError(record));
  }
  result.Append(std::move(record));
  return {};
}

// One ParamResult gathers the whole list, and the first error discards it.
common::Result<std::vector<InnerParam>> getOtherParam(Session& s, const DocNode& params, bool openApi3) {
  ParamResult result;
  for (size_t i = 0; i < params.items.size(); ++i) {
    const DocNode* p = params.items[i];
    if (!p->IsMap()) {
      CLIDebug("Failed to convert array parameter element to map type. Index: " + std::to_string(i));
      return Fail(WrongValueError("parameters"));
    }
    if (auto r = setSingleLevelParamValue(s, p, result, openApi3); !r) return Fail(r.error());
  }
  return sortParams(result.Take());
}

}  // namespace

// Makes two passes over the same parameters, first all positions but body, then body. Each group
// is sorted by itself, so body entries always follow the others.
common::Result<void> setApiDefinition(Session& s, const DocNode& params, ApiDefinition& def, bool openApi3) {
  auto other = getOtherParam(s, params, openApi3);
  if (!other) return Fail(other.error());
  def.Params = std::move(*other);
  auto body = getBodyParam(s, params);
  if (!body) return Fail(body.error());
  // HasBodyParams depends on entries found: a body whose schema is empty does not set it.
  if (!body->empty()) {
    def.Request.HasBodyParams = true;
    for (auto& p : *body) def.Params.push_back(std::move(p));
  }
  // Doubles the braces, so "/v2/{id}" becomes "/v2/{{id}}". It must run once per definition, as a
  // second pass would double them again.
  std::string path;
  for (char c : def.Request.Path) {
    if (c == '{') {
      path += "{{";
    } else if (c == '}') {
      path += "}}";
    } else {
      path += c;
    }
  }
  def.Request.Path = std::move(path);
  if (def.Request.Scheme.empty()) def.Request.Scheme = "https";
  return {};
}

}  // namespace parser

// Runs the steps in the order they feed each other: document fields, the operation with its merged
// parameters, array references, then the records. New nodes go into the caller's tree, which must
// outlive the session.
common::Result<ApiDefinition> parseAndReturnApiDefinitionV2(DocTree& tree) {
  parser::Session s(tree);
  ApiDefinition def;
  if (!tree.root->IsMap()) return common::Fail(parser::EmptyKeyError("paths"));
  parser::setTopLevelFields(*tree.root, def);
  auto found = parser::getParamObject(s, def, false);
  if (!found) return common::Fail(found.error());
  parser::replaceParamArrayReference(s, *found->params);
  // Trouble in the replacement step is read from the session's overLimit flag, and has to be
  // checked before the list is walked.
  if (s.overLimit) return common::Fail(parser::TooComplexError());
  if (auto r = parser::setApiDefinition(s, *found->params, def, false); !r) return common::Fail(r.error());
  return def;
}

}  // namespace orvex::resource
