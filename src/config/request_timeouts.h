// The run-wide time-outs of requests: replaced from the command's parameters
// or profile before a call, read by the sending routine.
#pragma once

namespace orvex::config {

struct RequestTimeouts {
  double readTimeoutSeconds = 10;
  double connectTimeoutSeconds = 5;
};

// The current time-outs (10 and 5 seconds at start).
RequestTimeouts& requestTimeouts();

}  // namespace orvex::config
