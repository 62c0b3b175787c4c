/*
 * Holds the single set of time-outs, created on first use; callers get a reference, so a change
 * reaches later readers.
 */
#include "config/request_timeouts.h"

namespace orvex::config {

RequestTimeouts& requestTimeouts() {
  static RequestTimeouts t;
  return t;
}

}  // namespace orvex::config
