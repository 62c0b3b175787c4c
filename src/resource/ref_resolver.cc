// Resolution of "$ref" texts: the referenced node is stored in the map that
// holds the reference, under the reference's last piece. Cycles are cut where
// a reference already in progress comes round again.
#include <algorithm>

#include "common/messages.h"
#include "resource/parse_session.h"
#include "util/log.h"

namespace orvex::resource::parser {

namespace {

std::string removeAll(std::string text, std::string_view what) {
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p)) text.erase(p, what.size());
  return text;
}

// Walks `value` with the chain cut back to `mark` after every element.
void walkEach(Session& s, const std::vector<DocNode*>& values, size_t mark) {
  for (DocNode* v : values) {
    replaceReference(s, v);
    s.refChain.resize(std::min(s.refChain.size(), mark));
  }
}

}  // namespace

bool Session::Enter() {
  if (++depth > kMaxDepth || ++steps > kMaxSteps) {
    --depth;
    overLimit = true;
    return false;
  }
  return true;
}

void getAndReplaceReference(Session& s, const std::string& ref, DocNode& holder) {
  if (std::find(s.refChain.begin(), s.refChain.end(), ref) != s.refChain.end()) {
    std::string chain;
    for (const auto& r : s.refChain) chain += r + "->";
    util::CliLogError("Cyclic reference of API parameters: " + chain + ref);
    DocNode* leaf = s.tree.NewNode(DocNode::Kind::Map);
    leaf->members["type"] = s.tree.NewText("string");
    holder.members.insert_or_assign(std::string(LastRefPiece(ref)), leaf);
    ++s.cycleCuts;
    return;
  }
  s.refChain.push_back(ref);
  std::string path = removeAll(ref, "#/");
  DocNode* target = FindByPath(s.apiDocument, path, '/');
  holder.members.insert_or_assign(std::string(LastRefPiece(path)),
                                  target ? target : s.tree.NewNode(DocNode::Kind::Null));
  // A walk without a cut proves no cycle passes through the target, so no
  // later chain can cut anything below it either.
  if (!target || s.resolved.contains(target)) return;
  const long cuts = s.cycleCuts;
  replaceReference(s, target);
  if (s.cycleCuts == cuts && !s.overLimit) s.resolved.insert(target);
}

void replaceReference(Session& s, DocNode* value) {
  if (!value || !value->IsMap()) return;
  if (!s.Enter()) return;
  if (const std::string* ref = value->TextAt("$ref")) getAndReplaceReference(s, std::string(*ref), *value);
  size_t mark = s.refChain.size();
  if (DocNode* props = value->MapAt("properties")) {
    std::vector<DocNode*> members;
    for (auto& [k, v] : props->members) members.push_back(v);
    walkEach(s, members, mark);
  } else if (DocNode* extra = value->MapAt("additionalProperties")) {
    replaceReference(s, extra);
  } else if (DocNode* items = value->Get("items")) {
    replaceReference(s, items);
  } else if (DocNode* combined = value->Get("allOf") ? value->Get("allOf")
                                  : value->Get("oneOf") ? value->Get("oneOf")
                                                        : value->Get("anyOf")) {
    if (combined->IsList()) walkEach(s, combined->items, mark);
  } else if (DocNode* schema = value->MapAt("schema")) {
    replaceReference(s, schema);
  }
  s.Leave();
}

void replaceParamArrayReference(Session& s, const DocNode& params) {
  for (DocNode* p : params.items) {
    s.refChain.clear();
    if (!p->IsMap()) continue;
    if (const std::string* ref = p->TextAt("$ref")) {
      getAndReplaceReference(s, std::string(*ref), *p);
    } else if (DocNode* schema = p->MapAt("schema")) {
      replaceReference(s, schema);
    }
  }
}

void setReference(Session& s, DocNode& param) {
  if (const std::string* ref = param.TextAt("$ref")) {
    getAndReplaceReference(s, std::string(*ref), param);
    return;
  }
  DocNode* schema = param.MapAt("schema");
  if (!schema) return;
  if (const std::string* ref = schema->TextAt("$ref")) {
    getAndReplaceReference(s, std::string(*ref), *schema);
    return;
  }
  DocNode* items = schema->MapAt("items");
  if (const std::string* ref = items ? items->TextAt("$ref") : nullptr) {
    // Stored beside "items", where the schema walk meets it as a member.
    getAndReplaceReference(s, std::string(*ref), *schema);
    return;
  }
  // A schema written in place: its members' references are resolved as in
  // swagger 2, so inline request bodies show their referenced members too.
  replaceReference(s, schema);
}

}  // namespace orvex::resource::parser
