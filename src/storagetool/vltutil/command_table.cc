#include "storagetool/vltutil/command_table.h"

#include "storagetool/batch/clear_command.h"
#include "storagetool/command/abort_command.h"
#include "storagetool/command/archive_command.h"
#include "storagetool/command/chattri_command.h"
#include "storagetool/command/check_command.h"
#include "storagetool/command/config_command.h"
#include "storagetool/command/help_command.h"
#include "storagetool/command/object_tagging_command.h"
#include "storagetool/command/restore_command.h"
#include "storagetool/command/rm_command.h"
#include "storagetool/command/sign_command.h"
#include "storagetool/command/share/create_share.h"
#include "storagetool/command/share/download_command.h"
#include "storagetool/command/share/share_cp.h"
#include "storagetool/command/share/share_ls.h"
#include "storagetool/command/update_command.h"

namespace orvex::storagetool::vltutil {
namespace {

command::RegistryRow Row(std::string name, command::Constructor make) { return {std::move(name), make, make}; }

}  // namespace

std::vector<command::RegistryRow> CommandTable() {
  // The commands of the transfer, listing and batch sets join this table as
  // they are built.
  return {
      Row("version", command::initVersion),
      Row("help", command::initHelp),
      Row("config", command::initConfig),
      Row("update", command::initUpdateCommand),
      Row("rm", command::initRmNew),
      Row("sign", command::initSign),
      Row("restore", command::initRestoreNew),
      Row("abort", command::initAbortNew),
      Row("clear", batch::initClearNew),
      Row("object-tagging", command::initobjectTaggingCommand),
      Row("archive", command::initArchive),
      Row("check", command::initCheck),
      Row("chattri", command::initChattri),
      Row("create-share", command::share::initShareCrt),
      Row("share-ls", command::share::initShareLs),
      Row("share-cp", command::share::initShareCp),
      Row("download", command::share::initDirectDownload),
  };
}

}  // namespace orvex::storagetool::vltutil
