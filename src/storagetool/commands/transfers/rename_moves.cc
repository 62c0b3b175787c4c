#include "storagetool/commands/transfers/rename_moves.h"

#include <fmt/format.h>

#include "storagetool/framework/service_errors.h"
#include "vltclient/error_vlt.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

vltclient::Result<vltclient::BaseModel> renameOnce(vltclient::VltClient& client, const RenameRequest& request,
                                                   const std::vector<vltclient::extensionOptions>& options) {
  vltclient::RenameFileInput in;
  in.Bucket = request.bucket;
  in.Key = request.key;
  in.NewObjectKey = request.newKey;
  in.RequestPayer = request.payer;
  return client.RenameFile(&in, options);
}

bool missingFolder(const vltclient::Error& error) {
  return error.Service() != nullptr && error.Service()->StatusCode == 404;
}

}  // namespace

vltclient::Result<vltclient::BaseModel> doRename(vltclient::VltClient& client, const RenameRequest& request,
                                                 const std::vector<vltclient::extensionOptions>& options) {
  auto first = renameOnce(client, request, options);
  const auto slash = request.newKey.rfind('/');
  if (first || slash == std::string::npos || !missingFolder(first.error())) return first;
  // The whole parent path: a file-system bucket makes the folders above it
  // with it, so a new key several folders deep is reachable too.
  vltclient::NewFolderInput folder;
  folder.Bucket = request.bucket;
  folder.Key = request.newKey.substr(0, slash + 1);
  folder.RequestPayer = request.payer;
  if (auto made = client.NewFolder(&folder, options); !made) {
    doLogError(made.error(), Level::DEBUG, fmt::format("Try to create new folder [{}] failed", folder.Key));
    return first;
  }
  auto second = renameOnce(client, request, options);
  if (!second) return first;
  return second;
}

vltclient::Result<vltclient::BaseModel> doRenameDir(vltclient::VltClient& client, const RenameRequest& request,
                                                    const std::vector<vltclient::extensionOptions>& options) {
  vltclient::RenameFolderInput in;
  in.Bucket = request.bucket;
  in.Key = request.key;
  in.NewObjectKey = request.newKey;
  in.RequestPayer = request.payer;
  return client.RenameFolder(&in, options);
}

}  // namespace orvex::storagetool::commands::transfers
