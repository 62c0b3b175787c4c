// A JSON text read once into a flat list of values and searched in place:
// no tree of the whole document is built, only the values a search selects
// are copied. The text must outlive the document (strings point into it).
//
//   auto doc = jmespath::ParseDocument(text);    // nullptr: not for this path
//   if (doc) found = expr->Search(*doc);
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "jmespath/jmespath.h"
#include "jmespath/value.h"

namespace orvex::jmespath {

class Document;

// The read text, or nullptr when it is not for this reader (see ReadSlots:
// not JSON, invalid UTF-8, deeper than `maxNesting`, a number beyond a
// double's range, ...): such texts are for the library's reader, which
// explains them. An object that repeats a key reads as the library's reader
// reads it: the key in its first place, with its last value. An integer
// beyond 64 bits keeps its digits (Value::digits).
std::shared_ptr<const Document> ParseDocument(std::string_view text, int maxNesting);

// ParseDocument of the value `text` begins with (white space before it
// skipped); `end` is set to the index after it. The rest of the text is
// not read. A document given as `reuse` that nothing else holds (no value
// found in it lives on) is read into again, its room kept.
std::shared_ptr<const Document> ParseLeadingDocument(std::string_view text, int maxNesting, size_t& end,
                                                     std::shared_ptr<const Document> reuse = nullptr);

// The decoded text as the library's reader builds it (integers as 64-bit
// integers, other numbers, longer integers too, as doubles, members in the
// text's order, a repeated key in its first place with its last value);
// nullopt when the text is not for this reader (as ParseDocument).
std::optional<Json> DecodeDocument(std::string_view text, int maxNesting);

// Expression::Search over `document` without the copy into JSON: the value
// as the evaluation holds it (views into the document, which it keeps alive),
// for callers that walk the result once, as a printer does. The value may
// point into the expression's literals: the expression must outlive it.
std::expected<Value, Error> SearchValue(const Expression& expression,
                                        const std::shared_ptr<const Document>& document);
// The same over any value; views into a borrowed JSON value need it alive.
std::expected<Value, Error> SearchValue(const Expression& expression, const Value& root);

// When `expression` projects a list ("items[*].name", "items[*].{a: x}"),
// calls f with each element of its result over `root` in order, evaluated
// one at a time and not held, and gives true (a base that is no list calls
// nothing). False, with nothing called, for any other expression. The same
// failures as SearchValue.
std::expected<bool, Error> ForEachProjected(const Expression& expression, const Value& root,
                                            const std::function<void(const Value&)>& f);

// The elements of a list projection's result, for callers that walk them
// more than once: the list it ranges over is evaluated once, each element
// anew on every walk and not held.
class Projected {
 public:
  // Nullopt for an expression that does not project a list; the failures
  // of SearchValue. The expression must outlive the result.
  static std::expected<std::optional<Projected>, Error> Of(const Expression& expression, const Value& root);
  // Calls f with each element of the result in order (nothing when the
  // base is no list).
  std::expected<void, Error> ForEach(const std::function<void(const Value&)>& f) const;
  // Whether the base is a list (the result then is a list, perhaps empty;
  // otherwise it is null).
  bool OverList() const { return base_.type() == Type::Array; }

 private:
  Projected(const Node& element, Value base) : element_(&element), base_(std::move(base)) {}
  const Node* element_;
  Value base_;
};

}  // namespace orvex::jmespath
