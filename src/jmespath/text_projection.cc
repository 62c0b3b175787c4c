#include "jmespath/text_projection.h"

#include <algorithm>
#include <string>

#include "jmespath/ast.h"
#include "jmespath/document.h"
#include "jmespath/document_reader.h"
#include "jmespath/evaluator.h"

namespace orvex::jmespath {
namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t SkipSpace(std::string_view s, size_t i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
  return i;
}

// The index after the string whose quote is at `at`; kNone when it does not end.
size_t SkipString(std::string_view s, size_t at) {
  for (size_t i = at + 1; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return kNone;
}

// The index after the value at `at`, found without checking it; kNone when
// the text ends first.
size_t SkipValue(std::string_view s, size_t at) {
  if (at >= s.size()) return kNone;
  if (s[at] == '"') return SkipString(s, at);
  if (s[at] != '{' && s[at] != '[') {
    size_t i = at;
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\t' && s[i] != '\n' &&
           s[i] != '\r') {
      ++i;
    }
    return i;
  }
  size_t depth = 0;
  for (size_t i = at; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      i = SkipString(s, i);
      if (i == kNone) return kNone;
      --i;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return kNone;
}

// Where the value of the member `name` of the object at `at` begins, the
// first such member or the last; kNone when there is none, a key holds an
// escape or the text does not read so far.
size_t MemberValue(std::string_view s, size_t at, std::string_view name, bool last) {
  size_t found = kNone;
  size_t i = SkipSpace(s, at + 1);
  if (i >= s.size() || s[i] == '}') return kNone;
  for (;;) {
    if (i >= s.size() || s[i] != '"') return kNone;
    const size_t close = s.find('"', i + 1);
    if (close == kNone) return kNone;
    const std::string_view key = s.substr(i + 1, close - i - 1);
    if (key.find('\\') != std::string_view::npos) return kNone;
    i = SkipSpace(s, close + 1);
    if (i >= s.size() || s[i] != ':') return kNone;
    i = SkipSpace(s, i + 1);
    if (key == name) {
      found = i;
      if (!last) return found;
    }
    i = SkipValue(s, i);
    if (i == kNone) return kNone;
    i = SkipSpace(s, i);
    if (i >= s.size() || s[i] != ',') return found;
    i = SkipSpace(s, i + 1);
  }
}

// Where the value of the member `name` of the root object begins, as
// MemberValue; kNone also when the root is no object.
size_t RootMember(std::string_view s, std::string_view name, bool last) {
  const size_t i = SkipSpace(s, 0);
  if (i >= s.size() || s[i] != '{') return kNone;
  return MemberValue(s, i, name, last);
}

// The first "{" in [from, to) that follows the end of an object and a
// comma ("}, {", white space allowed), looking back no further than `floor`;
// kNone when there is none.
size_t ObjectAfterObject(std::string_view s, size_t floor, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    i = s.find('{', i);
    if (i == kNone || i >= to) return kNone;
    size_t j = i;
    while (j > floor && IsSpace(s[j - 1])) --j;
    if (j == floor || s[j - 1] != ',') continue;
    --j;
    while (j > floor && IsSpace(s[j - 1])) --j;
    if (j > floor && s[j - 1] == '}') return i;
  }
  return kNone;
}

Error Unreadable() { return Error{ErrorKind::InvalidValue, "the answer does not read as a document", 0, {}, {}}; }

}  // namespace

std::optional<TextProjection> TextProjection::Of(const Expression& expression, std::string_view text,
                                                 int maxNesting) {
  const Node& node = *expression.root_;
  // A text this short cannot hold more values than a document's slots.
  if (node.kind != NodeKind::ListProjection || text.size() >= Slot::kMaxSlots) return std::nullopt;
  const Node& base = *node.children[0];
  // An element sits inside the root object and the list.
  if (base.kind != NodeKind::Field || maxNesting < 2) return std::nullopt;
  const size_t at = RootMember(text, base.name, false);
  if (at == kNone || text[at] != '[') return std::nullopt;
  return TextProjection(*node.children[1], base.name, text, at, maxNesting);
}

std::vector<size_t> TextProjection::Starts(size_t pieces) const {
  const size_t first = SkipSpace(text_, at_ + 1);
  std::vector<size_t> starts{first};
  if (first >= text_.size()) return starts;
  const size_t span = text_.size() - first;
  for (size_t k = 1; k < pieces; ++k) {
    const size_t guess = NextStart(std::max(first + span / pieces * k, starts.back() + 1), first + span / pieces * (k + 1));
    if (guess != kNone) starts.push_back(guess);
  }
  return starts;
}

size_t TextProjection::NextStart(size_t from, size_t to) const {
  return ObjectAfterObject(text_, at_ + 1, from, std::min(to, text_.size()));
}

std::expected<TextProjection::Stop, Error> TextProjection::Walk(size_t from, size_t until,
                                                                const std::function<bool(const Value&)>& f) const {
  const Evaluator evaluator;
  size_t i = from;
  if (i >= text_.size()) return std::unexpected(Unreadable());
  if (text_[i] == ']') return Stop{i, true};
  // Elements one after the other, each ended by a comma or the list's end;
  // each read into the document of the one before, once its values are gone.
  std::shared_ptr<const Document> doc;
  while (i < until) {
    size_t end = 0;
    doc = ParseLeadingDocument(text_.substr(i), maxNesting_ - 2, end, std::move(doc));
    if (!doc) return std::unexpected(Unreadable());
    Value element = RootOf(doc);
    if (element_->kind != NodeKind::Identity) {
      auto result = evaluator.Eval(*element_, element);
      if (!result) return std::unexpected(std::move(result.error()));
      element = std::move(*result);
    }
    const bool goOn = element.is_null() || f(element);
    i = SkipSpace(text_, i + end);
    if (i >= text_.size()) return std::unexpected(Unreadable());
    if (text_[i] == ']') return Stop{i, true};
    if (text_[i] != ',') return std::unexpected(Unreadable());
    i = SkipSpace(text_, i + 1);
    if (i >= text_.size() || text_[i] == ']') return std::unexpected(Unreadable());
    if (!goOn) break;
  }
  return Stop{i, false};
}

std::expected<void, Error> TextProjection::CheckRest(size_t close) const {
  const std::string rest = std::string(text_.substr(0, at_)) + "[]" + std::string(text_.substr(close + 1));
  if (!ReadableAsSlots(rest, maxNesting_) || RootMember(rest, name_, true) != at_) {
    return std::unexpected(Unreadable());
  }
  return {};
}

std::expected<void, Error> TextProjection::ForEach(const std::function<bool(const Value&)>& f) const {
  auto stop = Walk(Starts(1).front(), kNone, f);
  if (!stop) return std::unexpected(std::move(stop.error()));
  if (!stop->closed) return {};  // f stopped the walk
  return CheckRest(stop->at);
}

}  // namespace orvex::jmespath
