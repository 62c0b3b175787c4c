#include "storagetool/vltutil/command_table.h"

#include "storagetool/commands/batch/abort.h"
#include "storagetool/commands/batch/archive.h"
#include "storagetool/commands/batch/chattri.h"
#include "storagetool/commands/batch/clear.h"
#include "storagetool/commands/batch/mkdir.h"
#include "storagetool/commands/batch/object_tagging.h"
#include "storagetool/commands/batch/restore.h"
#include "storagetool/commands/batch/rm.h"
#include "storagetool/commands/bucket/bucket_tagging.h"
#include "storagetool/commands/bucket/bucketpolicy.h"
#include "storagetool/commands/bucket/cors.h"
#include "storagetool/commands/bucket/custom_domain.h"
#include "storagetool/commands/bucket/delete_public_access_block.h"
#include "storagetool/commands/bucket/encryption.h"
#include "storagetool/commands/bucket/get_bucket_policy_status.h"
#include "storagetool/commands/bucket/get_bucket_public_status.h"
#include "storagetool/commands/bucket/get_public_access_block.h"
#include "storagetool/commands/bucket/lifecycle.h"
#include "storagetool/commands/share/create_share.h"
#include "storagetool/commands/share/download.h"
#include "storagetool/commands/share/share_cp.h"
#include "storagetool/commands/share/share_ls.h"
#include "storagetool/commands/transfers/mv_command.h"
#include "storagetool/commands/bucket/mb.h"
#include "storagetool/commands/bucket/mirror_back_to_source.h"
#include "storagetool/commands/bucket/put_public_access_block.h"
#include "storagetool/commands/bucket/website.h"
#include "storagetool/commands/listing/cat.h"
#include "storagetool/commands/listing/hash.h"
#include "storagetool/commands/listing/ls.h"
#include "storagetool/commands/listing/stat.h"
#include "storagetool/commands/tool/config.h"
#include "storagetool/commands/tool/help.h"
#include "storagetool/commands/tool/sign.h"
#include "storagetool/commands/tool/update.h"
#include "storagetool/commands/tool/version.h"
#include "storagetool/commands/transfers/check.h"
#include "storagetool/commands/transfers/cp.h"
#include "storagetool/commands/transfers/mv.h"
#include "storagetool/commands/transfers/sync.h"

namespace orvex::storagetool::vltutil {
namespace {

// A declared command: the registry builds it, the feature lists take its
// word by its availability.
framework::RegistryRow Row(const framework::CommandSpec& spec) { return &spec; }

}  // namespace

std::vector<framework::RegistryRow> CommandTable() {
  return {
      Row(commands::tool::kVersion),
      Row(commands::tool::kHelp),
      Row(commands::tool::kConfig),
      Row(commands::tool::kUpdate),
      Row(commands::batch::kRm),
      Row(commands::tool::kSign),
      Row(commands::batch::kRestore),
      Row(commands::batch::kAbort),
      Row(commands::batch::kClear),
      Row(commands::batch::kObjectTagging),
      Row(commands::batch::kArchive),
      Row(commands::transfers::kCheck),
      Row(commands::batch::kChattri),
      Row(commands::share::kCreateShare),
      Row(commands::share::kShareLs),
      Row(commands::share::kShareCp),
      Row(commands::share::kDownload),
      Row(commands::transfers::kCp),
      Row(commands::transfers::kSync),
      Row(commands::transfers::kMv),
      Row(commands::listing::kLs),
      Row(commands::bucket::kMb),
      Row(commands::listing::kStat),
      Row(commands::batch::kMkdir),
      Row(commands::listing::kCat),
      Row(commands::listing::kHash),
      Row(commands::bucket::kLifecycle),
      Row(commands::bucket::kBucketpolicy),
      Row(commands::bucket::kBucketTagging),
      Row(commands::bucket::kCors),
      Row(commands::bucket::kWebsite),
      Row(commands::bucket::kCustomDomain),
      Row(commands::bucket::kEncryption),
      Row(commands::bucket::kMirrorBackToSource),
      Row(commands::bucket::kPutPublicAccessBlock),
      Row(commands::bucket::kGetPublicAccessBlock),
      Row(commands::bucket::kDeletePublicAccessBlock),
      Row(commands::bucket::kGetBucketPolicyStatus),
      Row(commands::bucket::kGetBucketPublicStatus),
  };
}

}  // namespace orvex::storagetool::vltutil
