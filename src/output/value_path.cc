/*
 * Walks a separator-divided path through a value, one key or key-with-index step at a time, each
 * step starting from the result of the one before. A step that finds nothing ends the walk with
 * nullopt and leaves a debug trace, not an error.
 */
#include "output/value_path.h"

#include <string>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "util/json_path.h"

namespace orvex::output {
namespace {

using jmespath::Type;
using jmespath::Value;

// util::getByKey: the member of an object, the collected members of a list.
std::optional<Value> ByKey(const Value& value, std::string_view key) {
  switch (value.type()) {
    case Type::Null:
      common::CLIDebug("failed to obtain attributes from null object");
      return std::nullopt;
    case Type::Object: {
      auto member = value.Find(key);
      if (!member) common::CLIDebug("invalid key. " + std::string(key) + " is not found in the object");
      return member;
    }
    case Type::Array: {
      // A list always gives a list, empty when no element has the key, so a step on a list does
      // not end the walk by itself.
      Value::Items out;
      for (size_t i = 0, n = value.size(); i < n; ++i) {
        const Value element = value.at(i);
        // An element without the key is left out, silently.
        if (element.type() == Type::Object) {
          if (auto member = element.Find(key)) out.push_back(std::move(*member));
        } else if (element.type() == Type::Array) {
          // Inner lists keep their nesting: key k on [[{"k":1}],[{}]] gives [[1],[]].
          if (auto inner = ByKey(element, key)) out.push_back(std::move(*inner));
        }
      }
      return Value::List(std::move(out));
    }
    default:
      common::CLIDebug("the object is not a map");
      return std::nullopt;
  }
}

// One step: "name", or "name[i]".
std::optional<Value> Step(const Value& cur, std::string_view head) {
  if (head.empty() || head.back() != ']') return ByKey(cur, head);
  const size_t lb = head.find('[');
  if (lb == std::string_view::npos) {
    common::CLIDebug("The array in the expression does not contain '['. Current expression: " + std::string(head));
    return std::nullopt;
  }
  // The 2 stands for the two brackets: "items[-1]" has size 9 and lb 5, so two characters, "-1",
  // are taken.
  const std::string_view indexText = head.substr(lb + 1, head.size() - lb - 2);
  const auto index = util::ParseSignedDecimal(indexText);
  if (!index) {
    common::CLIDebug(common::Sprintf("The array index %s is not an integer.", std::string(indexText)));
    return std::nullopt;
  }
  // When cur is a list, the index counts the collected members and not the elements: k[1] on
  // [{"k":1},{},{"k":2}] gives 2.
  auto base = ByKey(cur, head.substr(0, lb));
  if (!base) return std::nullopt;
  if (base->type() != Type::Array) {
    common::CLIDebug("the object is not a slice");
    return std::nullopt;
  }
  const long long n = static_cast<long long>(base->size());
  if (*index >= 0 && *index < n) return base->at(static_cast<size_t>(*index));
  // With three elements, -1 becomes 2 and -3 becomes 0, while -4 is out of range.
  if (*index < 0 && *index >= -n) return base->at(static_cast<size_t>(n + *index));
  common::CLIDebug(common::Sprintf("the index is out of range. Length: %d; index: %d", n, *index));
  return std::nullopt;
}

}  // namespace

std::optional<Value> WalkPath(const Value& value, std::string_view path, char sep) {
  Value cur = value;
  for (;;) {
    const size_t p = path.find(sep);
    // A separator at the very start does not split: the rest of the path, separator included, is
    // taken as one last key, so "a..b" looks up "a" and then ".b".
    const bool last = p == std::string_view::npos || p == 0;
    auto next = Step(cur, last ? path : path.substr(0, p));
    if (!next) return std::nullopt;
    if (last) return next;
    cur = std::move(*next);
    path.remove_prefix(p + 1);
  }
}

}  // namespace orvex::output
