#include "storagetool/framework/object_outcome.h"

#include "storagetool/progress/context.h"

namespace orvex::storagetool::framework {

ObjectResult countResult(progress::Context& c, ObjectResult result, int64_t size, int64_t requests) {
  c.FinishedCount += 1;
  if (IsSkipped(result)) {
    c.SkipCount += 1;
    return result;
  }
  if (IsDone(result)) {
    c.SucceedCount += 1;
    if (requests > 0 && size > 0) c.SucceedStream += size;
  } else {
    c.FailedCount += 1;
  }
  if (requests > 0) c.Transaction += requests;
  return result;
}

}  // namespace orvex::storagetool::framework
