// Template part of config_json.h.
#pragma once

#include <vector>

#include "common/run_mode.h"

namespace orvex::config {

template <class Visit>
common::Result<void> ForEachKnownMember(const ojson& obj, std::initializer_list<std::string_view> keys,
                                        Visit&& visit) {
  const std::vector<std::string_view> k(keys);
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& name = it.key();
    int found = -1;
    for (size_t i = 0; i < k.size(); ++i) {
      if (k[i] == name) { found = static_cast<int>(i); break; }
    }
    if (found < 0) {
      for (size_t i = 0; i < k.size(); ++i) {
        if (common::EqualFold(k[i], name)) { found = static_cast<int>(i); break; }
      }
    }
    if (found < 0) continue;
    if (auto r = visit(found, it.value()); !r) return r;
  }
  return {};
}

}  // namespace orvex::config
