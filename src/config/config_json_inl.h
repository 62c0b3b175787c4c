// Template part of config_json.h.
#pragma once

#include "common/run_mode.h"
#include "config/json_node.h"

namespace orvex::config {

template <class Node, class Visit>
common::Result<void> ForEachKnownMemberOf(const Node& obj, std::initializer_list<std::string_view> keys,
                                          Visit&& visit) {
  return obj.EachMember([&](std::string_view name, const Node& value) -> common::Result<void> {
    int found = -1;
    int i = 0;
    for (std::string_view k : keys) {
      if (k == name) { found = i; break; }
      ++i;
    }
    if (found < 0) {
      i = 0;
      for (std::string_view k : keys) {
        if (common::EqualFold(k, name)) { found = i; break; }
        ++i;
      }
    }
    if (found < 0) return {};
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
