// Template part of config_json.h.
#pragma once

#include "common/run_mode.h"
#include "config/json_node.h"

namespace orvex::config {

template <class Node, class Visit>
common::Result<void> ForEachKnownMemberOf(const Node& obj, std::initializer_list<std::string_view> keys,
                                          Visit&& visit) {
  // Files written by this program hold the keys in the order of `keys`:
  // the one after the last found is tried first.
  const int count = static_cast<int>(keys.size());
  int next = 0;
  return obj.EachMember([&](std::string_view name, const Node& value) -> common::Result<void> {
    int found = -1;
    for (int n = 0; n < count; ++n) {
      const int i = next + n < count ? next + n : next + n - count;
      if (keys.begin()[i] == name) { found = i; break; }
    }
    if (found < 0) {
      int i = 0;
      for (std::string_view k : keys) {
        if (common::EqualFold(k, name)) { found = i; break; }
        ++i;
      }
    }
    if (found < 0) return {};
    next = found + 1;
    return visit(found, value);
  });
}

template <class Visit>
common::Result<void> ForEachKnownMember(const ojson& obj, std::initializer_list<std::string_view> keys,
                                        Visit&& visit) {
  return ForEachKnownMemberOf(TreeNode(obj), keys,
                              [&](int i, const TreeNode& value) { return visit(i, value.json()); });
}

}  // namespace orvex::config
