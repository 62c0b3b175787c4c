// The OpenAPI 3 entry: the request body is chosen among its media types and
// handed to the schema walk as a body parameter without a name.
#include "common/console.h"
#include "common/messages.h"
#include "resource/definition_parser.h"
#include "resource/parse_session.h"

namespace orvex::resource {

namespace {

using parser::Session;

// The media object of the preferred content type, marked as the body.
DocNode* getBodyParameterV3(Session& s, const DocNode& operation, model::CLIRequest& request) {
  const DocNode* body = operation.MapAt("requestBody");
  if (!body) return nullptr;
  const DocNode* content = body->MapAt("content");
  if (!content || content->members.empty()) {
    common::CLIDebug("There is no body parameter in the result.");
    return nullptr;
  }
  DocNode* chosen = nullptr;
  for (const auto& [type, media] : content->members) {
    if (type.find("application/json") != std::string::npos) {
      request.ContentType = type;
      chosen = media;
      break;
    }
  }
  if (!chosen) {
    if (DocNode* any = content->Get("*/*")) {
      // The wildcard names no concrete type, so JSON is recorded in its place.
      request.ContentType = "application/json";
      chosen = any;
    }
  }
  if (!chosen) {
    for (const auto& [type, media] : content->members) {
      if (type.find("application/xml") != std::string::npos) {
        request.ContentType = type;
        chosen = media;
        break;
      }
    }
  }
  // The members were checked to be non-empty above, so begin() is valid here. ContentType is not
  // set on this path.
  if (!chosen) chosen = content->members.begin()->second;
  if (!chosen->IsMap()) return nullptr;
  DocNode* media = chosen;
  // This writes into the document tree itself: the media node then reads like any parameter whose
  // position is "body".
  media->members.insert_or_assign("in", s.tree.NewText("body"));
  return media;
}

}  // namespace

common::Result<ApiDefinition> parseAndReturnApiDefinitionV3(DocTree& tree) {
  Session s(tree);
  ApiDefinition def;
  if (!tree.root->IsMap()) return common::Fail(parser::EmptyKeyError("paths"));
  parser::setTopLevelFields(*tree.root, def);
  auto found = parser::getParamObject(s, def, true);
  if (!found) return common::Fail(found.error());
  // The body goes into a new list so that the operation's own parameter list stays unchanged; the
  // nodes themselves are shared, not copied.
  DocNode* list = tree.NewNode(DocNode::Kind::List);
  list->items = found->params->items;
  if (DocNode* media = getBodyParameterV3(s, *found->operation, def.Request)) list->items.push_back(media);
  for (DocNode* p : list->items) {
    // Each parameter starts with an empty chain, so references followed for one do not count
    // against the next.
    s.refChain.clear();
    if (p->IsMap()) parser::setReference(s, *p);
  }
  // The limit flag is tested after all references are set and before the schema walk starts.
  if (s.overLimit) return common::Fail(parser::TooComplexError());
  if (auto r = parser::setApiDefinition(s, *list, def, true); !r) return common::Fail(r.error());
  return def;
}

bool isOpenApiV3(const DocNode& doc) {
  const std::string* version = doc.TextAt("version");
  if (!version) return false;
  // Only the part before the first dot counts: "3.0.1" and "3" match, "30.1" does not. Without a
  // dot, find gives npos and the whole text is compared.
  return std::string_view(*version).substr(0, version->find('.')) == "3";
}

common::Result<ApiDefinition> getApiDefinition(DocTree& tree) {
  return isOpenApiV3(*tree.root) ? parseAndReturnApiDefinitionV3(tree) : parseAndReturnApiDefinitionV2(tree);
}

common::Result<ApiDefinition> parseApiDetailsData(std::string_view bytes) {
  auto tree = ParseDocTree(bytes);
  if (!tree) {
    return common::Fail(common::CliErrorType{
        common::GetMessageWithOneParam("API_DETAILS_GET_FAILED_ERROR", tree.error().errMessage),
        common::ErrTag::ApiExplorer});
  }
  return getApiDefinition(**tree);
}

}  // namespace orvex::resource
