/*
 * Reads an answer in place when the fast parser accepts it, otherwise builds the library's tree,
 * and points the root value at whichever was kept.
 */
#include "output/answer.h"

#include "output/release.h"
#include "util/json_indent.h"

namespace orvex::output {

Answer::~Answer() {
  // A moved-from Answer has a null tree_, so the tree is released once, by its last owner.
  if (tree_) ReleaseDecoded(std::move(*tree_), textSize_);
}

std::expected<Answer, std::string> DecodeAnswer(std::string_view text) {
  Answer answer;
  answer.textSize_ = text.size();
  answer.doc_ = jmespath::ParseDocument(text, util::kMaxJsonNesting);
  if (answer.doc_) {
    answer.root_ = jmespath::RootOf(answer.doc_);
    return answer;
  }
  // Numbers beyond a double's range, or a failure to explain.
  auto tree = DecodeJson(text);
  if (!tree) return std::unexpected(std::move(tree.error()));
  answer.tree_ = std::make_unique<Json>(std::move(*tree));
  answer.root_ = jmespath::Value::Borrow(*answer.tree_);
  return answer;
}

}  // namespace orvex::output
