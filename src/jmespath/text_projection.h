// A list projection evaluated over the answer's text, one element at a
// time: only the element being evaluated is read into slots, so a large
// answer is never held as a document.
//
//   auto projected = jmespath::TextProjection::Of(expr, text, kMaxNesting);
//   if (projected) projected->ForEach([&](const Value& v) { Print(v); });
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>

#include "jmespath/jmespath.h"
#include "jmespath/value.h"

namespace orvex::jmespath {

struct Node;

class TextProjection {
 public:
  // When `expression` projects a member of the root ("items[*].a",
  // "items[*].{x: y}") and the first member of that name in `text` is a
  // list: the projection over it, the text not yet checked (ForEach does).
  // Nullopt for anything else (the caller then reads the whole text), and
  // also when a key before it holds an escape. `text` and the expression
  // must outlive the result.
  static std::optional<TextProjection> Of(const Expression& expression, std::string_view text, int maxNesting);

  // Calls f with each element of the result in order, as Projected::ForEach
  // over the document read whole would: null results are left out. Each
  // value lives only during its call. Fails as Projected::ForEach, or with
  // InvalidValue when the text does not read as ParseDocument reads it or
  // holds a later member of the same name: f may have been called
  // before a failure, whose caller must then drop what it was given.
  std::expected<void, Error> ForEach(const std::function<void(const Value&)>& f) const;

 private:
  TextProjection(const Node& element, std::string_view name, std::string_view text, size_t at, int maxNesting)
      : element_(&element), name_(name), text_(text), at_(at), maxNesting_(maxNesting) {}
  const Node* element_;
  std::string_view name_;  // the member of the root
  std::string_view text_;
  size_t at_;  // where the list begins
  int maxNesting_;
};

}  // namespace orvex::jmespath
