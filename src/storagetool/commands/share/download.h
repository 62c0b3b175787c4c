// download: saves one object from a resource URL the user holds, sending
// every request to that URL as it stands and no credentials of its own.
#pragma once


#include "storagetool/framework/declaration.h"
#include "storagetool/commands/share/share_command.h"

namespace orvex::storagetool::commands::share {

// Its arguments: the share options alone.
struct DownloadArgs {
  ShareArgs share;
};

extern const framework::CommandSpec kDownload;

}  // namespace orvex::storagetool::commands::share
