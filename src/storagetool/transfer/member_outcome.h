// What became of one member of a folder transfer that the command moved in
// place of the engine.
#pragma once

namespace orvex::storagetool::transfer {

enum class MemberOutcome { Done, Skipped, Failed };

}  // namespace orvex::storagetool::transfer
