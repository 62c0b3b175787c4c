/*
 * Appends a comma after the first and second name; when no third follows, the last comma is taken
 * off again.
 */
#include "common/typed_names.h"

namespace orvex::common {

std::string InvalidParamList(const InputParams& params) {
  std::string list;
  size_t index = 0;
  for (const auto& entry : params) {
    list += entry.first;
    ++index;
    if (index < 3) {
      list += ",";
    } else {
      if (params.size() > 3) return list + "...";
      break;
    }
  }
  if (!list.empty() && list.back() == ',') list.pop_back();
  return list;
}

}  // namespace orvex::common
