// The outcome of one object's task in a batch (an upload, a download, a copy,
// a delete): done, skipped (left as it was, e.g. unchanged under -u) or failed
// with its error.
#pragma once

#include <variant>

#include "common/errors.h"

namespace orvex::storagetool::framework {

struct Done {};
struct Skipped {};
struct Failed {
  common::CliErrorType error;
};

using ObjectResult = std::variant<Done, Skipped, Failed>;

inline bool IsDone(const ObjectResult& r) { return std::holds_alternative<Done>(r); }
inline bool IsSkipped(const ObjectResult& r) { return std::holds_alternative<Skipped>(r); }
// The error of a failed task; null for one done or skipped.
inline const common::CliErrorType* FailureOf(const ObjectResult& r) {
  const Failed* f = std::get_if<Failed>(&r);
  return f ? &f->error : nullptr;
}

}  // namespace orvex::storagetool::framework
