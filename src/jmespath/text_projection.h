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
#include <vector>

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
  // over the document read whole would: null results are left out; f gives
  // false to stop the walk there (ForEach then succeeds, the rest unread).
  // Each value lives only during its call. Fails as Projected::ForEach, or
  // with InvalidValue when the text does not read as ParseDocument reads it
  // or holds a later member of the same name: f may have been called
  // before a failure, whose caller must then drop what it was given.
  std::expected<void, Error> ForEach(const std::function<bool(const Value&)>& f) const;

  // The walk of ForEach in stretches, which may run at once on several
  // threads (the expression and the text are only read):
  //
  //   starts = Starts(n); walk each stretch [starts[k], starts[k + 1]),
  //   trying NextStart after a walk that ends early (its start was a
  //   guess inside an element); a walk from a proven start proves the
  //   start it stops at; the closing walk ends with CheckRest(its stop).

  // Where the walk stops: at the start of the next element, or at the
  // list's closing bracket (closed).
  struct Stop {
    size_t at;
    bool closed;
  };
  // Where the first element begins, and up to `pieces` - 1 later places,
  // increasing, that look like the start of an element (a guess: proven
  // only when a walk from a proven start stops there).
  std::vector<size_t> Starts(size_t pieces) const;
  // The first place in [from, to) that looks like the start of an element
  // (an object after an object and a comma); npos when there is none.
  size_t NextStart(size_t from, size_t to) const;
  // Calls f, as ForEach, with the elements from `from` on, and stops at
  // the first element that begins at or after `until`, at the list's end,
  // or after an element for which f gives false. From a place that is no
  // element's start the walk means nothing (it may also fail).
  std::expected<Stop, Error> Walk(size_t from, size_t until, const std::function<bool(const Value&)>& f) const;
  // The rest of the text once the walk closed at `close`: with the list
  // left empty it must read, and hold no later member of the same name.
  std::expected<void, Error> CheckRest(size_t close) const;

  // The answer's text.
  std::string_view text() const { return text_; }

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
