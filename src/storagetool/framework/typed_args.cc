/*
 * Concatenates option lists by copying their entries in argument order; duplicates are kept and
 * empty lists add nothing.
 */
#include "storagetool/framework/typed_args.h"

namespace orvex::storagetool::framework {

std::vector<DeclaredOption> Joined(std::initializer_list<std::vector<DeclaredOption>> lists) {
  std::vector<DeclaredOption> out;
  for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
  return out;
}

}  // namespace orvex::storagetool::framework
