// Whether the local target of a one-object download is a folder to put the
// object in, as the command line names it.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// Where something stands at `absolute`: whether it is a folder (a link to
// one counts with `followLinks`). Where nothing does: whether `typed` ends in
// a separator ("/" or "\"). A target typed with that ending names a folder,
// so a file standing there is refused and kept: "Cannot download to the
// folder [%s] due to a file with the same name exits" (`absolute`).
common::Result<bool> DownloadTargetIsFolder(std::string_view typed, const std::string& absolute, bool followLinks);

}  // namespace orvex::storagetool::assist
