/*
 * Resolves output expressions against a value in two stages: the whole expression goes to the
 * JMESPath evaluator, and where that finds nothing a walk over segments or plain keys takes its
 * place. Evaluations share a per-thread cache of compiled expressions, so a value found may depend
 * on that cache as well as on the caller's value. The bracket and index checks run once a lookup
 * has come back null, to choose the error that fits. The Json overloads borrow the caller's tree
 * and pass it to the Value forms.
 */
#include "output/value_lookup.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "jmespath/document.h"
#include "jmespath/jmespath.h"
#include "output/render_common.h"
#include "output/value_path.h"
#include "util/json_path.h"

namespace orvex::output {
namespace {

common::CliErrorType NotFound(std::string_view option, std::string_view segment) {
  return PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_INCORRECT_ERROR", option, segment));
}

common::CliErrorType MissingBracket(std::string_view option, std::string_view bracket) {
  return PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_EXPRESSION_ERROR", option, bracket));
}

// Tables evaluate the same few expressions once per row: compile each once.
// Kept for the run: a value found may point into an expression's literals,
// and a run's expressions come from its command line.
std::expected<const jmespath::Expression*, jmespath::Error> Compiled(std::string_view expression) {
  // One cache for each thread, so no lock is needed. The map does not move its entries when it
  // grows, so a pointer returned earlier stays good as more expressions are added; erasing entries
  // would break that.
  thread_local std::unordered_map<std::string, jmespath::Expression> cache;
  std::string key(expression);
  auto it = cache.find(key);
  if (it == cache.end()) {
    auto compiled = jmespath::Compile(expression);
    // Failures are not cached: a bad expression is compiled again each time it is asked for.
    if (!compiled) return std::unexpected(compiled.error());
    it = cache.emplace(std::move(key), std::move(*compiled)).first;
  }
  return &it->second;
}

std::expected<Value, jmespath::Error> Evaluate(std::string_view expression, const Value& value) {
  auto expr = Compiled(expression);
  if (!expr) return std::unexpected(expr.error());
  return jmespath::SearchValue(**expr, value);
}

// A Json lookup through the Value one, for callers holding a tree.
common::Result<Json> AsJson(common::Result<Value> found) {
  if (!found) return common::Fail(found.error());
  return found->ToJson();
}

bool HasBracket(std::string_view s) { return s.find_first_of("[]") != std::string_view::npos; }

}  // namespace

common::Result<Value> getPathValue(std::string_view expression, const Value& value, std::string_view option) {
  auto found = Evaluate(expression, value);
  // Success includes null. Callers tell "found nothing" from a syntax error by testing is_null on
  // a result that holds a value.
  if (found) return std::move(*found);
  const jmespath::Error& e = found.error();
  switch (jmespath::Classify(e)) {
    case jmespath::SyntaxCondition::NumberToken:
    case jmespath::SyntaxCondition::NameExpected:
      // Names such as instance-ids or 0: the fallbacks try them literally.
      return Value();
    case jmespath::SyntaxCondition::CommaForRbracket:
      return common::Fail(PlainError(common::GetMessageWithOneParam("OUTPUT_ROWS_SYNTAX_ERROR", option)));
    case jmespath::SyntaxCondition::UnknownCharacter:
      return common::Fail(PlainError(common::GetMessageWithOneParam("OUTPUT_ROWS_CN_COLON_ERROR", option)));
    case jmespath::SyntaxCondition::TrailingRbracket:
      return common::Fail(PlainError(common::GetMessageWithOneParam("OUTPUT_ROWS_BRACKET_ERROR", option)));
    case jmespath::SyntaxCondition::MissingRbracket:
      return common::Fail(MissingBracket(option, "]"));
    // An error that fits none of the conditions above gets the general message, with the
    // evaluator's own text as its cause.
    case jmespath::SyntaxCondition::None:
      break;
  }
  return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", option, e.text)));
}

common::Result<Value> getSpecifiedValueForJson(std::string_view expression, const Value& value,
                                               std::string_view option) {
  auto whole = getPathValue(expression, value, option);
  // Errors and real values end here; only null goes on to the walk. That covers names the
  // evaluator rejects and also expressions that it accepts but that match nothing, for which the
  // walk finds the segment to blame.
  if (!whole || !whole->is_null()) return whole;

  // The split is purely textual: a "." inside quotes or brackets also ends a segment.
  const std::vector<std::string_view> segments = common::Split(expression, '.');
  Value cur = value;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string_view seg = segments[i];
    // Each segment is evaluated against what the previous one found, so names like a-b only need
    // the literal lookup for their own step.
    auto found = Evaluate(seg, cur);
    if (found) {
      if (found->is_null()) {
        if (!HasBracket(seg)) return common::Fail(NotFound(option, seg));
        // This check can name a closer cause, such as an index past the end. It passes negative
        // indexes, so items[-4] on three elements falls through to the error below, which names
        // the whole segment.
        if (auto r = handleIncorrectFiled(seg, cur, option); !r) return common::Fail(r.error());
        return common::Fail(NotFound(option, seg));
      }
      cur = std::move(*found);
      continue;
    }
    // From here on the evaluator rejected the segment itself, so an object is searched for it as a
    // literal key.
    if (cur.type() == jmespath::Type::Object) {
      if (HasBracket(seg)) {
        auto element = getArrayIndexValue(seg, cur, option);
        if (!element) return element;
        cur = std::move(*element);
        continue;
      }
      auto member = cur.Find(seg);
      // Only an absent key fails. A rejected name whose member is null carries on, so "x-y": null
      // ends as a null result, while a plain name "n" with a null member is reported as not found
      // above.
      if (!member) return common::Fail(NotFound(option, seg));
      cur = std::move(*member);
      continue;
    }
    // A rejected segment on something other than an object is an error unless it is the last. As
    // the last, it turns the current value into its text form: items.0 on [1,2,3] gives the string
    // "[1 2 3]".
    if (i + 1 < segments.size()) return common::Fail(NotFound(option, seg));
    cur = Value::Own(Json(ValueText(cur)));
  }
  return cur;
}

common::Result<Json> getSpecifiedValueForJson(std::string_view expression, const Json& value,
                                              std::string_view option) {
  // The borrowed tree only has to last for this call, since the result is turned into Json before
  // returning.
  return AsJson(getSpecifiedValueForJson(expression, Value::Borrow(value), option));
}

common::Result<Value> getSpecifiedValueForTable(std::string_view expression, const Value& value,
                                                std::string_view option) {
  auto found = getSpecifiedValueForJson(expression, value, option);
  if (found && found->is_null()) {
    return common::Fail(PlainError(common::GetMessageWithOneParam("NOT_ROOT_ELEMENT_ERROR", option)));
  }
  return found;
}

common::Result<Json> getSpecifiedValueForTable(std::string_view expression, const Json& value,
                                               std::string_view option) {
  return AsJson(getSpecifiedValueForTable(expression, Value::Borrow(value), option));
}

common::Result<Value> getSpecifiedValue(std::string_view query, const Value& value, std::string_view option) {
  auto found = getPathValue(query, value, option);
  if (!found || !isEmpty(*found)) return found;
  // A walk that also finds nothing gives null and no error, so a query for a missing name succeeds
  // with null.
  return WalkPath(value, query, '.').value_or(Value());
}

common::Result<Json> getSpecifiedValue(std::string_view query, const Json& value, std::string_view option) {
  return AsJson(getSpecifiedValue(query, Value::Borrow(value), option));
}

const jmespath::Expression* CompiledQuery(std::string_view expression) {
  auto expr = Compiled(expression);
  return expr ? *expr : nullptr;
}

std::optional<ProjectedWidth> WidestProjected(std::string_view expression, const Value& value) {
  const jmespath::Expression* expr = CompiledQuery(expression);
  if (expr == nullptr) return std::nullopt;
  auto projected = jmespath::Projected::Of(*expr, value);
  // The order matters: each test makes the next dereference valid.
  if (!projected || !*projected || !(*projected)->OverList()) return std::nullopt;
  ProjectedWidth out;
  auto walked = (*projected)->ForEach([&](const Value& element) {
    out.anyNotEmpty = out.anyNotEmpty || !isEmpty(element);
    out.width = std::max(out.width, static_cast<int>(ValueText(element).size()));
  });
  // A walk that fails midway gives nullopt, so a width measured over only some of the elements
  // never gets out.
  if (!walked) return std::nullopt;
  return out;
}

common::Result<void> handleIncorrectFiled(std::string_view segment, const Value& value, std::string_view option) {
  const size_t lb = segment.find('[');
  const size_t rb = segment.find(']');
  // The brackets are checked before the field is looked up, so a missing one is reported even when
  // the field does not exist.
  if (lb == std::string_view::npos) return common::Fail(MissingBracket(option, "["));
  if (rb == std::string_view::npos) return common::Fail(MissingBracket(option, "]"));
  const std::string_view field = segment.substr(0, lb);
  Value array = value;
  // Without a name before the bracket, as in "[5]", the index applies to the value itself.
  if (!field.empty()) {
    auto found = Evaluate(field, value);
    if (!found) {
      return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", option, found.error().text)));
    }
    if (found->is_null()) return common::Fail(NotFound(option, field));
    array = std::move(*found);
  }
  // Keeps the unsigned rb - lb - 1 below from wrapping round when the first ']' stands before the
  // first '['.
  if (rb < lb) return common::Fail(MissingBracket(option, "]"));
  return handleArrayIndexError(array, segment.substr(lb + 1, rb - lb - 1), option, field);
}

common::Result<void> handleIncorrectFiled(std::string_view segment, const Json& value, std::string_view option) {
  return handleIncorrectFiled(segment, Value::Borrow(value), option);
}

common::Result<void> handleArrayIndexError(const Value& array, std::string_view index, std::string_view option,
                                           std::string_view field) {
  if (array.type() != jmespath::Type::Array) {
    return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_NOT_ARRAY_ERROR", option, field)));
  }
  const auto i = util::ParseSignedDecimal(index);
  if (!i) {
    const std::string why = common::Sprintf("\"%s\" is not a decimal integer", std::string(index));
    return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", option, why)));
  }
  // The length is made signed so that a negative index compares as smaller and passes. With three
  // elements, 2 and -7 pass and 3 fails.
  const long long n = static_cast<long long>(array.size());
  if (*i < n) return {};
  return common::Fail(PlainError(common::GetMessageWithFourParam("ROWS_PARAM_OUT_RANGE_ERROR", option, field,
                                                            std::to_string(n), index)));
}

common::Result<void> handleArrayIndexError(const Json& array, std::string_view index, std::string_view option,
                                           std::string_view field) {
  return handleArrayIndexError(Value::Borrow(array), index, option, field);
}

common::Result<Value> getArrayIndexValue(std::string_view segment, const Value& object, std::string_view option) {
  const size_t lb = segment.find('[');
  if (lb == std::string_view::npos) return common::Fail(MissingBracket(option, "["));
  const std::string_view key = segment.substr(0, lb);
  // The key is looked up literally, which is what lets names the evaluator rejects carry an index.
  auto member = object.Find(key);
  if (!member) return common::Fail(NotFound(option, key));
  const size_t rb = segment.find(']');
  if (rb == std::string_view::npos || rb < lb) return common::Fail(MissingBracket(option, "]"));
  // Only the bracket part goes to the evaluator, with the member as its root: for
  // "instance-ids[1]", lb is 12 and rb is 14, so "[1]" is evaluated on the list.
  auto found = getPathValue(segment.substr(lb, rb - lb + 1), *member, option);
  if (!found || !found->is_null()) return found;
  if (auto r = handleArrayIndexError(*member, segment.substr(lb + 1, rb - lb - 1), option, segment); !r) {
    return common::Fail(r.error());
  }
  return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_NOT_ARRAY_ERROR", option, segment)));
}

common::Result<Json> getArrayIndexValue(std::string_view segment, const Json& object, std::string_view option) {
  return AsJson(getArrayIndexValue(segment, Value::Borrow(object), option));
}

}  // namespace orvex::output
