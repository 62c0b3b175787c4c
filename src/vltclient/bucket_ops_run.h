// The shared tail of the bucket operations: the output record when the
// pipeline succeeded, its error otherwise.
#pragma once

#include "vltclient/client_error.h"

namespace orvex::vltclient {

template <class Out>
Result<Out> outputOf(Result<void> done, Out&& out) {
  if (!done) return Fail(done.error());
  return std::forward<Out>(out);
}

}  // namespace orvex::vltclient
