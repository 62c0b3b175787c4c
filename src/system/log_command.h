// The `log` command: `log show` and `log set` of the log-file settings.
#pragma once

namespace orvex::model {
struct Context;
}

namespace orvex::system {

// Handler of the built-in command word "log".
void DoLogCmd(model::Context& ctx);

}  // namespace orvex::system
