#include "storagetool/vltutil/command_table.h"

#include "storagetool/batch/clear_command.h"
#include "storagetool/batch/object_tagging_command.h"
#include "storagetool/batch/archive_command.h"
#include "storagetool/command/chattri_command.h"
#include "storagetool/command/config_command.h"
#include "storagetool/command/declared_command.h"
#include "storagetool/command/help_command.h"
#include "storagetool/command/rm_command.h"
#include "storagetool/command/sign_command.h"
#include "storagetool/command/share/create_share.h"
#include "storagetool/command/share/download_command.h"
#include "storagetool/command/share/share_cp.h"
#include "storagetool/command/share/share_ls.h"
#include "storagetool/command/update_command.h"
#include "storagetool/commands/batch/abort.h"
#include "storagetool/commands/batch/mkdir.h"
#include "storagetool/commands/batch/restore.h"
#include "storagetool/commands/bucket/mb.h"
#include "storagetool/commands/listing/stat.h"
#include "storagetool/commands/tool/version.h"
#include "storagetool/commands/transfers/check.h"
#include "storagetool/commands/transfers/cp.h"
#include "storagetool/commands/transfers/mv.h"
#include "storagetool/commands/transfers/sync.h"
#include "storagetool/listing/bucket_tagging_command.h"
#include "storagetool/listing/bucketpolicy_command.h"
#include "storagetool/listing/cat_command.h"
#include "storagetool/listing/cors_command.h"
#include "storagetool/listing/custom_domain_command.h"
#include "storagetool/listing/encryption_command.h"
#include "storagetool/listing/mirror_back_to_source_command.h"
#include "storagetool/listing/website_command.h"
#include "storagetool/listing/hash_command.h"
#include "storagetool/listing/lifecycle_command.h"
#include "storagetool/listing/ls_command.h"
#include "storagetool/listing/public_access_block_command.h"

namespace orvex::storagetool::vltutil {
namespace {

command::RegistryRow Row(std::string name, command::Constructor make) { return {std::move(name), make, make}; }

// A declared command: its word and a constructor of its command.
command::RegistryRow Row(const command::CommandSpec& spec) {
  return Row(std::string(spec.word), [&spec] { return command::MakeDeclared(spec); });
}

}  // namespace

std::vector<command::RegistryRow> CommandTable() {
  // The commands of the transfer, listing and batch sets join this table as
  // they are built.
  return {
      Row(commands::tool::kVersion),
      Row("help", command::initHelp),
      Row("config", command::initConfig),
      Row("update", command::initUpdateCommand),
      Row("rm", command::initRmNew),
      Row("sign", command::initSign),
      Row(commands::batch::kRestore),
      Row(commands::batch::kAbort),
      Row("clear", batch::initClearNew),
      Row("object-tagging", batch::initobjectTaggingCommand),
      Row("archive", batch::initArchive),
      Row(command::transfers::kCheck),
      Row("chattri", command::initChattri),
      Row("create-share", command::share::initShareCrt),
      Row("share-ls", command::share::initShareLs),
      Row("share-cp", command::share::initShareCp),
      Row("download", command::share::initDirectDownload),
      Row(command::transfers::kCp),
      Row(command::transfers::kSync),
      Row(command::transfers::kMv),
      Row("ls", listing::initLsNew),
      Row(commands::bucket::kMb),
      Row(commands::listing::kStat),
      Row(commands::batch::kMkdir),
      Row("cat", listing::initCatNew),
      Row("hash", listing::initHash),
      Row("lifecycle", listing::initLifecycleCommand),
      Row("bucketpolicy", listing::initBucketPolicyCommandNew),
      Row("bucket-tagging", listing::initbucketTaggingCommand),
      Row("cors", listing::initCorsCommand),
      Row("website", listing::initWebsiteCommand),
      Row("custom-domain", listing::initCustomDomainCommand),
      Row("encryption", listing::initEncryptionCommand),
      Row("mirror-back-to-source", listing::initMirrorBackToSourceCommand),
      Row("put-public-access-block", [] { return listing::initApiCommand("put-public-access-block"); }),
      Row("get-public-access-block", [] { return listing::initApiCommand("get-public-access-block"); }),
      Row("delete-public-access-block", [] { return listing::initApiCommand("delete-public-access-block"); }),
      Row("get-bucket-policy-status", [] { return listing::initApiCommand("get-bucket-policy-status"); }),
      Row("get-bucket-public-status", [] { return listing::initApiCommand("get-bucket-public-status"); }),
  };
}

}  // namespace orvex::storagetool::vltutil
