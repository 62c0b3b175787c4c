#include "output/value_lookup.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "jmespath/jmespath.h"
#include "output/render_common.h"
#include "output/value_printer.h"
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
std::expected<const jmespath::Expression*, jmespath::Error> Compiled(std::string_view expression) {
  thread_local std::unordered_map<std::string, jmespath::Expression> cache;
  std::string key(expression);
  auto it = cache.find(key);
  if (it == cache.end()) {
    auto compiled = jmespath::Compile(expression);
    if (!compiled) return std::unexpected(compiled.error());
    if (cache.size() >= 256) cache.clear();
    it = cache.emplace(std::move(key), std::move(*compiled)).first;
  }
  return &it->second;
}

std::expected<Json, jmespath::Error> Evaluate(std::string_view expression, const Json& value) {
  auto expr = Compiled(expression);
  if (!expr) return std::unexpected(expr.error());
  return (*expr)->Search(value);
}

bool HasBracket(std::string_view s) { return s.find_first_of("[]") != std::string_view::npos; }

}  // namespace

common::Result<Json> getPathValue(std::string_view expression, const Json& value, std::string_view option) {
  auto found = Evaluate(expression, value);
  if (found) return std::move(*found);
  const jmespath::Error& e = found.error();
  switch (jmespath::Classify(e)) {
    case jmespath::SyntaxCondition::NumberToken:
    case jmespath::SyntaxCondition::NameExpected:
      // Names such as instance-ids or 0: the fallbacks try them literally.
      return Json();
    case jmespath::SyntaxCondition::CommaForRbracket:
      return common::Fail(PlainError(common::GetMessageWithOneParam("OUTPUT_ROWS_SYNTAX_ERROR", option)));
    case jmespath::SyntaxCondition::UnknownCharacter:
      return common::Fail(PlainError(common::GetMessageWithOneParam("OUTPUT_ROWS_CN_COLON_ERROR", option)));
    case jmespath::SyntaxCondition::TrailingRbracket:
      return common::Fail(PlainError(common::GetMessageWithOneParam("OUTPUT_ROWS_BRACKET_ERROR", option)));
    case jmespath::SyntaxCondition::MissingRbracket:
      return common::Fail(MissingBracket(option, "]"));
    case jmespath::SyntaxCondition::None:
      break;
  }
  return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", option, e.text)));
}

common::Result<Json> getSpecifiedValueForJson(std::string_view expression, const Json& value,
                                              std::string_view option) {
  auto whole = getPathValue(expression, value, option);
  if (!whole || !whole->is_null()) return whole;

  const std::vector<std::string_view> segments = common::Split(expression, '.');
  Json owned;
  const Json* cur = &value;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string_view seg = segments[i];
    auto found = Evaluate(seg, *cur);
    if (found) {
      if (found->is_null()) {
        if (!HasBracket(seg)) return common::Fail(NotFound(option, seg));
        if (auto r = handleIncorrectFiled(seg, *cur, option); !r) return common::Fail(r.error());
        return common::Fail(NotFound(option, seg));
      }
      owned = std::move(*found);
      cur = &owned;
      continue;
    }
    if (cur->is_object()) {
      if (HasBracket(seg)) {
        auto element = getArrayIndexValue(seg, *cur, option);
        if (!element) return element;
        owned = std::move(*element);
        cur = &owned;
        continue;
      }
      auto member = cur->find(std::string(seg));
      if (member == cur->end()) return common::Fail(NotFound(option, seg));
      cur = &*member;
      continue;
    }
    if (i + 1 < segments.size()) return common::Fail(NotFound(option, seg));
    Json text = ValueText(*cur);
    owned = std::move(text);
    cur = &owned;
  }
  return *cur;
}

common::Result<Json> getSpecifiedValueForTable(std::string_view expression, const Json& value,
                                               std::string_view option) {
  auto found = getSpecifiedValueForJson(expression, value, option);
  if (found && found->is_null()) {
    return common::Fail(PlainError(common::GetMessageWithOneParam("NOT_ROOT_ELEMENT_ERROR", option)));
  }
  return found;
}

common::Result<Json> getSpecifiedValue(std::string_view query, const Json& value, std::string_view option) {
  auto found = getPathValue(query, value, option);
  if (!found || !isEmpty(*found)) return found;
  return util::GetObject(value, query, '.').value_or(Json());
}

const jmespath::Expression* CompiledQuery(std::string_view expression) {
  auto expr = Compiled(expression);
  return expr ? *expr : nullptr;
}

std::optional<Json> findInDocument(std::string_view query, const std::shared_ptr<const jmespath::Document>& doc) {
  auto found = findValueInDocument(query, doc);
  if (!found) return std::nullopt;
  return found->ToJson();
}

std::optional<jmespath::Value> findValueInDocument(std::string_view query,
                                                   const std::shared_ptr<const jmespath::Document>& doc) {
  auto expr = Compiled(query);
  if (!expr) return std::nullopt;
  auto found = jmespath::SearchValue(**expr, doc);
  if (!found || IsEmptyValue(*found)) return std::nullopt;
  return std::move(*found);
}

common::Result<void> handleIncorrectFiled(std::string_view segment, const Json& value, std::string_view option) {
  const size_t lb = segment.find('[');
  const size_t rb = segment.find(']');
  if (lb == std::string_view::npos) return common::Fail(MissingBracket(option, "["));
  if (rb == std::string_view::npos) return common::Fail(MissingBracket(option, "]"));
  const std::string_view field = segment.substr(0, lb);
  Json owned;
  const Json* array = &value;
  if (!field.empty()) {
    auto found = Evaluate(field, value);
    if (!found) {
      return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", option, found.error().text)));
    }
    if (found->is_null()) return common::Fail(NotFound(option, field));
    owned = std::move(*found);
    array = &owned;
  }
  if (rb < lb) return common::Fail(MissingBracket(option, "]"));
  return handleArrayIndexError(*array, segment.substr(lb + 1, rb - lb - 1), option, field);
}

common::Result<void> handleArrayIndexError(const Json& array, std::string_view index, std::string_view option,
                                           std::string_view field) {
  if (!array.is_array()) {
    return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_NOT_ARRAY_ERROR", option, field)));
  }
  const auto i = util::ParseSignedDecimal(index);
  if (!i) {
    const std::string why = common::Sprintf("\"%s\" is not a decimal integer", std::string(index));
    return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", option, why)));
  }
  const long long n = static_cast<long long>(array.size());
  if (*i < n) return {};
  return common::Fail(PlainError(common::GetMessageWithFourParam("ROWS_PARAM_OUT_RANGE_ERROR", option, field,
                                                            std::to_string(n), index)));
}

common::Result<Json> getArrayIndexValue(std::string_view segment, const Json& object, std::string_view option) {
  const size_t lb = segment.find('[');
  if (lb == std::string_view::npos) return common::Fail(MissingBracket(option, "["));
  const std::string_view key = segment.substr(0, lb);
  auto member = object.find(std::string(key));
  if (member == object.end()) return common::Fail(NotFound(option, key));
  const size_t rb = segment.find(']');
  if (rb == std::string_view::npos || rb < lb) return common::Fail(MissingBracket(option, "]"));
  auto found = getPathValue(segment.substr(lb, rb - lb + 1), *member, option);
  if (!found || !found->is_null()) return found;
  if (auto r = handleArrayIndexError(*member, segment.substr(lb + 1, rb - lb - 1), option, segment); !r) {
    return common::Fail(r.error());
  }
  return common::Fail(PlainError(common::GetMessageWithTwoParam("OUTPUT_ROWS_PARAM_NOT_ARRAY_ERROR", option, segment)));
}

}  // namespace orvex::output
