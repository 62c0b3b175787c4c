// One object of mv.
#pragma once

#include <optional>

#include "storagetool/commands/transfers/mv_command.h"

namespace orvex::storagetool::commands::transfers {

// One object: moved (or would be), skipped as unchanged under -u, or
// failed. A listed object brings its metadata; the bar (may be null)
// advances by the object's weight once it is done. Removing the source
// after its copy is refused: the copy this run made is taken back.
framework::ObjectResult moveObject(TransferRun& run, const transfer::Engine& engine, const MoveRequest& request,
                                 const std::optional<framework::MetaContext>& listed, framework::Reporting mode,
                                 progress::SingleBarChan* bar);

}  // namespace orvex::storagetool::commands::transfers
