#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "jmespath/ast.h"
#include "jmespath/builtins.h"
#include "jmespath/try.h"

namespace orvex::jmespath::builtins {
namespace {

// Calls f(i, key) with the key of each element of `array` under `expr`, in
// order: numbers, or strings, all of the type the first one has. Keys are
// not held, so that a long list costs no value per element.
template <class F>
std::expected<void, Error> EachKey(std::string_view function, const Value& array, const Node& expr,
                                   const Evaluator& evaluator, F&& f) {
  Type wanted = Type::Null;
  for (std::size_t i = 0, n = array.size(); i < n; ++i) {
    JP_ASSIGN(key, evaluator.Eval(expr, array.at(i)));
    const Type t = key.type();
    if (i == 0) wanted = t;
    if ((t != Type::Number && t != Type::String) || t != wanted) {
      return std::unexpected(TypeError(fmt::format(
          "{}() expects the expression to give {} for every element, received: {}", function,
          i == 0 ? "a number or a string" : (wanted == Type::Number ? "a number" : "a string"),
          TypeName(t))));
    }
    f(i, key);
  }
  return {};
}

// Sorts (key, position) pairs stably by key and returns the positions.
template <class K>
std::vector<std::size_t> SortedPositions(std::vector<std::pair<K, std::size_t>> keyed) {
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  order.reserve(keyed.size());
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

// Positions of n number keys, key(i) giving the i-th, in stable ascending
// order. The keys are copied into a flat array first: comparing them where
// they lie would chase a pointer per comparison.
template <class KeyAt>
std::vector<std::size_t> NumberOrder(std::size_t n, KeyAt&& key) {
  bool integral = true;
  for (std::size_t i = 0; i < n && integral; ++i) {
    const Json& k = key(i);
    integral = k.is_number_integer() && (!k.is_number_unsigned() || k.get<std::uint64_t>() <= INT64_MAX);
  }
  if (integral) {
    std::vector<std::pair<std::int64_t, std::size_t>> keyed;
    keyed.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keyed.emplace_back(static_cast<const Json&>(key(i)).get<std::int64_t>(), i);
    return SortedPositions(std::move(keyed));
  }
  std::vector<std::pair<double, std::size_t>> keyed;
  keyed.reserve(n);
  for (std::size_t i = 0; i < n; ++i) keyed.emplace_back(static_cast<const Json&>(key(i)).get<double>(), i);
  return SortedPositions(std::move(keyed));
}

// Positions of `keys` in stable ascending order. REQUIRES: all numbers or
// all strings.
std::vector<std::size_t> StableOrder(const std::vector<Value>& keys) {
  const std::size_t n = keys.size();
  if (n > 0 && keys[0].type() == Type::String) {
    std::vector<std::pair<std::string_view, std::size_t>> keyed;
    keyed.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      keyed.emplace_back(keys[i].text(), i);
    }
    return SortedPositions(std::move(keyed));
  }
  const bool digits = std::any_of(keys.begin(), keys.end(), [](const Value& k) { return !k.digits().empty(); });
  if (!digits) return NumberOrder(n, [&](std::size_t i) -> const Json& { return keys[i].json(); });
  // Long integers whose doubles tie are ordered by their digits.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return CompareValueNumbers(keys[a], keys[b]) < 0; });
  return order;
}

// Position of the first greatest (sign 1) or least (sign -1) of `keys`.
std::size_t Extreme(const std::vector<Value>& keys, int sign) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (*Order(keys[i], keys[best]) * sign > 0) best = i;
  }
  return best;
}

std::vector<Value> Elements(const Value& array) {
  std::vector<Value> out;
  out.reserve(array.size());
  for (std::size_t i = 0, n = array.size(); i < n; ++i) out.push_back(array.at(i));
  return out;
}

Outcome ExtremeOf(Args args, int sign) {
  if (args[0].size() == 0) return Value();
  const std::vector<Value> items = Elements(args[0]);
  return items[Extreme(items, sign)];
}

Outcome ExtremeBy(std::string_view function, Args args, const Evaluator& evaluator, int sign) {
  const Value& array = args[0];
  if (array.size() == 0) return Value();
  // Only the best key so far is held.
  std::size_t best = 0;
  Value bestKey;
  JP_CHECK(EachKey(function, array, args[1].expref(), evaluator, [&](std::size_t i, const Value& key) {
    if (i == 0 || *Order(key, bestKey) * sign > 0) {
      best = i;
      bestKey = key;
    }
  }));
  return array.at(best);
}

}  // namespace

Outcome Keys(Args args, const Evaluator&) {
  Value::Items out;
  out.reserve(args[0].size());
  args[0].ForEachMember(
      [&](std::string_view key, const Value&) { out.push_back(Value::Own(std::string(key))); });
  return Value::List(std::move(out));
}

Outcome Values(Args args, const Evaluator&) {
  Value::Items out;
  out.reserve(args[0].size());
  args[0].ForEachMember([&](std::string_view, const Value& member) { out.push_back(member); });
  return Value::List(std::move(out));
}

Outcome Merge(Args args, const Evaluator&) {
  if (args.size() == 1) return args[0];
  Value::Members out;
  std::unordered_map<std::string, std::size_t> where;
  for (const Value& object : args) {
    object.ForEachMember([&](std::string_view key, const Value& member) {
      auto [it, fresh] = where.try_emplace(std::string(key), out.size());
      if (fresh) {
        out.emplace_back(std::string(key), member);
      } else {
        out[it->second].second = member;  // a later object wins, the first place stays
      }
    });
  }
  return Value::Hash(std::move(out));
}

Outcome Map(Args args, const Evaluator& evaluator) {
  const Node& expr = args[0].expref();
  const Value& array = args[1];
  Value::Items out;
  out.reserve(array.size());
  for (std::size_t i = 0, n = array.size(); i < n; ++i) {
    JP_ASSIGN(result, evaluator.Eval(expr, array.at(i)));
    out.push_back(std::move(result));  // nulls stay: map keeps the length
  }
  return Value::List(std::move(out));
}

Outcome Sort(Args args, const Evaluator&) {
  return args[0].Reordered(StableOrder(Elements(args[0])));
}

// Positions of `texts` in stable ascending order.
std::vector<std::size_t> TextOrder(const std::vector<std::string_view>& texts) {
  std::vector<std::uint32_t> positions(texts.size());
  std::iota(positions.begin(), positions.end(), 0u);
  std::stable_sort(positions.begin(), positions.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
  return std::vector<std::size_t>(positions.begin(), positions.end());
}

Outcome SortBy(Args args, const Evaluator& evaluator) {
  const Value& array = args[0];
  // A text member of the elements of a document's list: its texts read in
  // place, 16 bytes an element.
  const Node& key = args[1].expref();
  if (key.kind == NodeKind::Field && array.size() > 0) {
    if (auto texts = DocMemberTexts(array, key.name)) return array.Reordered(TextOrder(*texts));
  }
  // The keys as plain texts or numbers: no value held per element.
  std::vector<std::pair<std::string, std::size_t>> texts;
  std::vector<Json> numbers;
  std::vector<std::pair<std::size_t, Value>> longs;  // the keys beyond 64 bits
  JP_CHECK(EachKey("sort_by", array, args[1].expref(), evaluator, [&](std::size_t i, const Value& key) {
    if (key.type() == Type::String) {
      texts.emplace_back(std::string(key.text()), i);
    } else {
      numbers.push_back(key.json());
      if (!key.digits().empty()) longs.emplace_back(i, key);
    }
  }));
  if (!longs.empty()) {
    // Long integers keep their digits for the order.
    std::vector<Value> keys;
    keys.reserve(numbers.size());
    for (const Json& n : numbers) keys.push_back(Value::Borrow(n));
    for (auto& [i, key] : longs) keys[i] = std::move(key);
    return array.Reordered(StableOrder(keys));
  }
  const std::vector<std::size_t> order =
      texts.empty() ? NumberOrder(numbers.size(), [&](std::size_t i) -> const Json& { return numbers[i]; })
                    : SortedPositions(std::move(texts));
  std::vector<Json>().swap(numbers);
  return array.Reordered(order);
}

Outcome Max(Args args, const Evaluator&) { return ExtremeOf(args, 1); }
Outcome Min(Args args, const Evaluator&) { return ExtremeOf(args, -1); }

Outcome MaxBy(Args args, const Evaluator& evaluator) {
  return ExtremeBy("max_by", args, evaluator, 1);
}

Outcome MinBy(Args args, const Evaluator& evaluator) {
  return ExtremeBy("min_by", args, evaluator, -1);
}

}  // namespace orvex::jmespath::builtins
