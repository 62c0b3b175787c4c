// Internal to the definition parsers: the state of one parse (the document
// references are resolved against, the chain of references in progress) and
// the steps the swagger 2, OpenAPI 3 and schema-walk files share.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "resource/doc_tree.h"
#include "resource/metadata_records.h"

namespace orvex::resource::parser {

using common::InnerParam;

// The parameters collected for one list. A new body leaf replaces the first
// earlier entry of the same dotted name; the name index keeps that linear.
class ParamResult {
 public:
  void Append(InnerParam p);
  // Removes the first live entry named `name`, if any.
  void RemoveFirst(const std::string& name);
  size_t size() const { return live_; }
  // Name segments of every entry appended so far.
  size_t segments() const { return segments_; }
  // The live entries in the order they were appended.
  std::vector<InnerParam> Take();

 private:
  std::vector<InnerParam> entries_;
  std::vector<bool> removed_;
  std::unordered_map<std::string, std::vector<size_t>> byName_;
  size_t live_ = 0;
  size_t segments_ = 0;
};

struct Session {
  explicit Session(DocTree& t) : tree(t), apiDocument(t.root) {}

  DocTree& tree;
  DocNode* apiDocument;
  std::vector<std::string> refChain;

  // Bounds against hostile documents: the schema walk recurses per level and
  // a shared definition is walked once per reference, so both the nesting and
  // the total work of one parse are capped.
  static constexpr int kMaxDepth = 256;
  static constexpr long kMaxSteps = 5'000'000;
  // Shared definitions referenced more than once multiply their leaves: the
  // flattened list is capped too, in entries and in name segments (deep
  // names cost memory per segment), long before it fills the memory.
  static constexpr size_t kMaxParams = 100'000;
  static constexpr size_t kMaxNameSegments = 500'000;
  int depth = 0;
  long steps = 0;
  // Set when a bound was hit during resolution (which reports no errors).
  bool overLimit = false;
  // Referenced nodes whose whole walk met no cycle: walking one again would
  // change nothing, whatever the chain, so it is walked once.
  std::unordered_set<const DocNode*> resolved;
  long cycleCuts = 0;

  // Counts one step of a walk; false (and overLimit) past the bounds.
  bool Enter();
  void Leave() { --depth; }
};

// A new record whose only segment is `segment` when the record holds a
// placeholder or no name, else `segment` appended; clears the placeholder.
void AddSegment(InnerParam& record, const std::string& segment);
// Replaces the name by `segment` as a placeholder when it holds one or none.
void SetPlaceholderName(InnerParam& record, const std::string& segment);

// --- errors (all tagged [OPENAPI_ERROR]) -------------------------------------
common::CliErrorType EmptyKeyError(std::string_view key);
common::CliErrorType WrongValueError(std::string_view key);
common::CliErrorType ValueMissingError(std::string_view key);
common::CliErrorType ParamInvalidError(const InnerParam& p);
common::CliErrorType NotObjectError();
// The nesting or work bound of the session was hit.
common::CliErrorType TooComplexError();

// --- reference resolution ------------------------------------------------------
// Resolves `ref` into `holder` under its last piece (a cyclic reference gets
// a text leaf instead, and is logged).
void getAndReplaceReference(Session& s, const std::string& ref, DocNode& holder);
// Resolves every reference reachable from `value` (swagger 2 walk).
void replaceReference(Session& s, DocNode* value);
// Swagger 2 entry: every parameter of the list, chain emptied for each.
void replaceParamArrayReference(Session& s, const DocNode& params);
// OpenAPI 3 entry for one parameter.
void setReference(Session& s, DocNode& param);

// --- fields of one parameter ---------------------------------------------------
void setParamTypeAndRange(const DocNode& m, InnerParam& record, bool leaf);
void setParamRange(std::string_view type, const DocNode& m, InnerParam& record);
void setParamArray(const DocNode& m, InnerParam& record);
void setParamArrayType(InnerParam& record, const std::string& itemType);
void setTypeAndRangeFromRef(const DocNode& schema, InnerParam& record);
// "default" (unless null, "", two double quotes, or a double and a single
// quote) and "enum" of a schema or parameter.
void setDefaultAndEnum(const DocNode& m, InnerParam& record);
// "password" when "format" is "password" or "x-obfuscated" is true.
bool isPasswordFormat(const DocNode& m);

// Required first, then the dotted names byte by byte.
bool ParamLess(const InnerParam& a, const InnerParam& b);
// Stable sort by ParamLess.
void SortParams(std::vector<InnerParam>& list);
// Groups by position (header, path, query, formData, body, cookie), each
// sorted by ParamLess. Errors: API_DETAILS_GET_FAILED_PARAM_POSITION_ERROR,
// untagged.
common::Result<std::vector<InnerParam>> sortParams(std::vector<InnerParam> list);

// --- the two document forms ------------------------------------------------------
// The document's one operation and its parameters (own ones merged with the
// path item's common ones); fills path, method, credentials flag, description
// and content type of `def`.
struct ParamObject {
  DocNode* params;     // a list
  DocNode* operation;  // a map
};
common::Result<ParamObject> getParamObject(Session& s, ApiDefinition& def, bool openApi3);
common::Result<void> setApiDefinition(Session& s, const DocNode& params, ApiDefinition& def, bool openApi3);
void setTopLevelFields(const DocNode& doc, ApiDefinition& def);

// --- the schema walk -------------------------------------------------------------
common::Result<std::vector<InnerParam>> getBodyParam(Session& s, const DocNode& params);
common::Result<void> setBodyParams(Session& s, const DocNode& schema, ParamResult& result, InnerParam record);
common::Result<void> setOtherParamInBody(Session& s, const DocNode& schema, ParamResult& result,
                                         InnerParam record);

}  // namespace orvex::resource::parser
