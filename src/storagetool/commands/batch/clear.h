// `clear`: remove the checkpoint records of interrupted transfers, aborting
// the multipart upload an upload or copy record names and deleting the
// temporary file a download record names.
#pragma once

#include <string_view>

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const framework::CommandSpec kClear;

// The temporary file of a download, the only file a download record may
// make `clear` delete.
bool isDownloadTemporary(std::string_view path);

}  // namespace orvex::storagetool::commands::batch
