// An answer decoded once, for every renderer: read in place by the fast
// reader (jmespath/document.h), or, for the few texts it leaves, by the
// library's reader into a tree.
//
//   auto answer = output::DecodeAnswer(text);   // text must outlive it
//   if (!answer) return Explain(answer.error());
//   Render(answer->root());
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "jmespath/document.h"
#include "jmespath/value.h"
#include "output/decoded_value.h"

namespace orvex::output {

class Answer {
 public:
  Answer(Answer&&) = default;
  Answer& operator=(Answer&&) = default;
  ~Answer();

  // The whole answer. Values found in it may point into it: it must
  // outlive them.
  const jmespath::Value& root() const { return root_; }
  // The answer read in place; nullptr when it was read into a tree.
  const std::shared_ptr<const jmespath::Document>& document() const { return doc_; }

 private:
  friend std::expected<Answer, std::string> DecodeAnswer(std::string_view text);
  Answer() = default;

  std::shared_ptr<const jmespath::Document> doc_;
  std::unique_ptr<Json> tree_;  // held apart, so the root's view stays where it points
  std::size_t textSize_ = 0;
  jmespath::Value root_;
};

// Decodes `text` (which must outlive the answer). Fails with DecodeJson's
// message: not one JSON value, nesting deeper than util::kMaxJsonNesting.
std::expected<Answer, std::string> DecodeAnswer(std::string_view text);

}  // namespace orvex::output
