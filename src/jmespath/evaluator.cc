/*
 * Evaluates a syntax tree by recursion: Eval picks the action for a node and evaluates its
 * children against the current value or against a result just obtained. Projection, Filter and
 * Call handle the longer cases and come back to Eval for their parts. Wrong types in field-like
 * steps such as indexes, slices and projections give a default Value, whereas errors come from
 * function calls and misplaced expression references and travel up as std::unexpected. The
 * evaluator holds no state, so a result depends only on the node and the value passed in.
 */
#include "jmespath/evaluator.h"

#include <algorithm>

#include "jmespath/functions.h"
#include "jmespath/try.h"

namespace orvex::jmespath {
namespace {

using Outcome = std::expected<Value, Error>;

// The two constants are static so that they outlive the call, as Borrow is handed a reference to
// one of them.
Value Bool(bool b) {
  static const Json kTrue = true;
  static const Json kFalse = false;
  return Value::Borrow(b ? kTrue : kFalse);
}

// A negative index counts from the end. With 3 elements, -1 becomes 2, while -4 becomes -1 and
// gives a default Value, as does 3.
Value IndexOf(const Value& current, std::int64_t index) {
  if (current.type() != Type::Array) return Value();
  const auto n = static_cast<std::int64_t>(current.size());
  if (index < 0) index += n;
  if (index < 0 || index >= n) return Value();
  return current.at(static_cast<std::size_t>(index));
}

// Bounds of a slice as Python computes them: a negative bound counts from the
// end, bounds past either end are clamped.
std::int64_t ClampSliceBound(std::int64_t bound, std::int64_t n, std::int64_t step) {
  // The clamped value depends on direction, because stop is exclusive. For n = 5, a bound of -10
  // becomes 0 going forward but -1 going backward, one before the first element; a bound of 10
  // becomes 5 going forward but 4 going backward.
  if (bound < 0) {
    bound += n;
    if (bound < 0) bound = step < 0 ? -1 : 0;
  } else if (bound >= n) {
    bound = step < 0 ? n - 1 : n;
  }
  return bound;
}

Value SliceOf(const Value& current, const Node& node) {
  if (current.type() != Type::Array) return Value();
  const auto n = static_cast<std::int64_t>(current.size());
  // Must not be 0, or the backward loop below could stay on one element forever; "[::0]" is
  // refused when compiling.
  const std::int64_t step = node.step.value_or(1);
  const std::int64_t start =
      node.start ? ClampSliceBound(*node.start, n, step) : (step < 0 ? n - 1 : 0);
  const std::int64_t stop = node.stop ? ClampSliceBound(*node.stop, n, step) : (step < 0 ? -1 : n);
  Value::Items out;
  if (step > 0) {
    // Compares the distance left with step before adding, so i + step cannot overflow for a huge
    // step. For start 0, stop 5, step 2 it visits 0, 2 and 4, then jumps to stop because only 1 is
    // left.
    for (std::int64_t i = start; i < stop; i = (stop - i > step) ? i + step : stop) {
      out.push_back(current.at(static_cast<std::size_t>(i)));
    }
  } else {
    // The same guard going down. Adding 1 before negating keeps the smallest 64-bit step from
    // overflowing. For start 4, stop -1, step -2 it visits 4, 2 and 0.
    for (std::int64_t i = start; i > stop; i = (i - stop > -(step + 1)) ? i + step : stop) {
      out.push_back(current.at(static_cast<std::size_t>(i)));
    }
  }
  return Value::List(std::move(out));
}

// Equality is decided for any two values, but the ordering operators need a result from Order;
// without one the comparison gives a default Value, neither true nor false.
Value Compare(Comparator op, const Value& left, const Value& right) {
  if (op == Comparator::Eq) return Bool(Equal(left, right));
  if (op == Comparator::Ne) return Bool(!Equal(left, right));
  const auto order = Order(left, right);
  if (!order) return Value();
  switch (op) {
    case Comparator::Lt: return Bool(*order < 0);
    case Comparator::Le: return Bool(*order <= 0);
    case Comparator::Gt: return Bool(*order > 0);
    case Comparator::Ge: return Bool(*order >= 0);
    default: return Value();
  }
}

}  // namespace

// Leaves position, found and expected at their defaults, since they describe syntax errors only.
Error TypeError(std::string message) {
  Error e;
  e.kind = ErrorKind::InvalidType;
  e.text = "invalid-type: " + std::move(message);
  return e;
}

Outcome Evaluator::Eval(const Node& node, const Value& current) const {
  switch (node.kind) {
    case NodeKind::Identity: return current;
    case NodeKind::Field: return current.Get(node.name);
    case NodeKind::Literal: return node.longLiteral ? *node.longLiteral : Value::Borrow(node.literal);
    case NodeKind::Subexpression: {
      // Each child is applied to the result of the one before it, the first to current.
      Value value = current;
      for (const auto& child : node.children) {
        JP_ASSIGN(next, Eval(*child, value));
        value = std::move(next);
      }
      return value;
    }
    case NodeKind::Index: return IndexOf(current, node.index);
    case NodeKind::Slice: return SliceOf(current, node);
    case NodeKind::ListProjection:
    case NodeKind::ValueProjection: return Projection(node, current);
    case NodeKind::FilterProjection: return Filter(node, current);
    // Opens one level only: [[1, [2]], 3] becomes [1, [2], 3]. Null elements are kept, unlike in a
    // projection.
    case NodeKind::Flatten: {
      JP_ASSIGN(base, Eval(*node.children[0], current));
      if (base.type() != Type::Array) return Value();
      Value::Items out;
      out.reserve(base.size());
      for (std::size_t i = 0, n = base.size(); i < n; ++i) {
        Value item = base.at(i);
        if (item.type() == Type::Array) {
          for (std::size_t k = 0, m = item.size(); k < m; ++k) out.push_back(item.at(k));
        } else {
          out.push_back(std::move(item));
        }
      }
      return Value::List(std::move(out));
    }
    case NodeKind::MultiSelectList: {
      // A null input gives null as a whole, not a list of nulls. For other input, items that come
      // out null keep their place.
      if (current.is_null()) return Value();
      Value::Items out;
      out.reserve(node.children.size());
      for (const auto& child : node.children) {
        JP_ASSIGN(item, Eval(*child, current));
        out.push_back(std::move(item));
      }
      return Value::List(std::move(out));
    }
    case NodeKind::MultiSelectHash: {
      if (current.is_null()) return Value();
      Value::Members out;
      out.reserve(node.children.size());
      for (std::size_t i = 0; i < node.children.size(); ++i) {
        JP_ASSIGN(member, Eval(*node.children[i], current));
        // A repeated key keeps its first place and takes the last value.
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const auto& m) { return m.first == node.keys[i]; });
        if (same != out.end()) {
          same->second = std::move(member);
        } else {
          out.emplace_back(node.keys[i], std::move(member));
        }
      }
      return Value::Hash(std::move(out));
    }
    // Gives the deciding operand itself, not a boolean, and evaluates the right side only if the
    // left is not truthy, so an error on the right can go unseen.
    case NodeKind::Or: {
      JP_ASSIGN(left, Eval(*node.children[0], current));
      if (left.Truthy()) return left;
      return Eval(*node.children[1], current);
    }
    case NodeKind::And: {
      JP_ASSIGN(left, Eval(*node.children[0], current));
      if (!left.Truthy()) return left;
      return Eval(*node.children[1], current);
    }
    case NodeKind::Not: {
      JP_ASSIGN(operand, Eval(*node.children[0], current));
      return Bool(!operand.Truthy());
    }
    case NodeKind::Comparison: {
      JP_ASSIGN(left, Eval(*node.children[0], current));
      JP_ASSIGN(right, Eval(*node.children[1], current));
      return Compare(node.op, left, right);
    }
    case NodeKind::Pipe: {
      JP_ASSIGN(left, Eval(*node.children[0], current));
      // The right side sees the left result as one value, so a projection on the left is not
      // carried on into it.
      return Eval(*node.children[1], left);
    }
    case NodeKind::Function: return Call(node, current);
    case NodeKind::ExpressionRef:
      // Call takes references out of its arguments before they reach Eval, so one that arrives
      // here stands somewhere else.
      return std::unexpected(
          TypeError("an expression reference (&...) can only be a function argument"));
  }
  return Value();
}

// Applies the right side to each element of an array, or to each member value of an object, and
// drops null results. A base of the wrong type gives a default Value, but an empty one gives an
// empty list.
Outcome Evaluator::Projection(const Node& node, const Value& current) const {
  JP_ASSIGN(base, Eval(*node.children[0], current));
  const Node& rhs = *node.children[1];
  // Identity would return the element unchanged, so the recursive call can be skipped without
  // altering the result.
  const bool identity = rhs.kind == NodeKind::Identity;
  Value::Items out;
  auto project = [&](const Value& element) -> std::expected<void, Error> {
    if (identity) {
      if (!element.is_null()) out.push_back(element);
      return {};
    }
    JP_ASSIGN(result, Eval(rhs, element));
    if (!result.is_null()) out.push_back(std::move(result));
    return {};
  };
  if (node.kind == NodeKind::ListProjection) {
    if (base.type() != Type::Array) return Value();
    out.reserve(base.size());
    for (std::size_t i = 0, n = base.size(); i < n; ++i) {
      JP_CHECK(project(base.at(i)));
    }
  } else {
    if (base.type() != Type::Object) return Value();
    out.reserve(base.size());
    // The member callback returns nothing, so the first error is kept here, later members are
    // skipped, and it is returned after the walk.
    std::optional<Error> failure;
    base.ForEachMember([&](std::string_view, const Value& member) {
      if (failure) return;
      if (auto ok = project(member); !ok) failure = std::move(ok.error());
    });
    if (failure) return std::unexpected(std::move(*failure));
  }
  return Value::List(std::move(out));
}

// The condition and the right side both see the original element, not each other's result. An
// element that passes is still left out if the right side gives null.
Outcome Evaluator::Filter(const Node& node, const Value& current) const {
  JP_ASSIGN(base, Eval(*node.children[0], current));
  if (base.type() != Type::Array) return Value();
  const Node& condition = *node.children[1];
  const Node& rhs = *node.children[2];
  Value::Items out;
  for (std::size_t i = 0, n = base.size(); i < n; ++i) {
    Value element = base.at(i);
    JP_ASSIGN(keep, Eval(condition, element));
    if (!keep.Truthy()) continue;
    JP_ASSIGN(result, Eval(rhs, element));
    if (!result.is_null()) out.push_back(std::move(result));
  }
  return Value::List(std::move(out));
}

Outcome Evaluator::Call(const Node& node, const Value& current) const {
  Value::Items args;
  args.reserve(node.children.size());
  for (const auto& child : node.children) {
    if (child->kind == NodeKind::ExpressionRef) {
      // Wraps the node below the '&' without evaluating it, so the function can run it on values
      // of its own choosing through the evaluator passed along.
      args.push_back(Value::Ref(*child->children[0]));
      continue;
    }
    JP_ASSIGN(arg, Eval(*child, current));
    args.push_back(std::move(arg));
  }
  return CallFunction(*node.function, args, *this);
}

}  // namespace orvex::jmespath
