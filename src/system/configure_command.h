// The `configure` command: checks the operation word and the options, then
// runs one configure operation. Prints its own results and errors.
#pragma once

namespace orvex::model {
struct Context;
}

namespace orvex::system {

// Handler of the built-in command word "configure".
void DoConfigureCmd(model::Context& ctx);

}  // namespace orvex::system
