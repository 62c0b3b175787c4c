// The tree transfers of cp and sync (-r) and the single-object run. A plain
// tree goes through the folder engines; with -u, -dryRun or -snapshot every
// object goes through the per-object transfer, which decides the skip and
// writes nothing in a dry run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storagetool/commands/transfers/transfer_run.h"

namespace orvex::storagetool::commands::transfers {

// Each tests its buckets, opens the reports, prints the banner, and ends
// with the counts. Error: "UncompeletedError" when any object failed.
common::Result<> uploadFolderTree(TransferRun& run, const FolderTarget& target,
                                  const transfer::ObjectAttributes& attributes);
// A folder that is a file is refused with "Error: Cannot download to the
// folder [%s] due to a file with the same name exits" and `refusalEnd`
// (sync's "!").
common::Result<> downloadFolderTree(TransferRun& run, const std::string& bucket, const std::string& prefix,
                                    const std::string& folder, std::string_view refusalEnd = "");
common::Result<> copyFolderTree(TransferRun& run, const std::string& sourceBucket, const std::string& sourcePrefix,
                                const std::string& bucket, const std::string& prefix,
                                const transfer::ObjectAttributes& attributes);

// The single-object run: through the reports with -fr, else printed.
// ExecutedError when the task failed. `sizeTitle` names the first column
// of the report headers ("file size" of an upload, "object size").
common::Result<> runSingleObject(TransferRun& run, const std::vector<std::string>& buckets,
                                 const std::function<framework::ObjectResult(framework::Reporting how)>& task,
                                 bool showVerify, bool showTempFileDir, const std::string& sizeTitle);

// The folder upload engine's settings of this command line (-j, -flat,
// -link, -arcDir, filters, -snapshot), recording and counting every
// outcome and skip under `bucket`. Each file and folder goes through the
// per-object upload on `engine`, which must outlive the upload.
transfer::FolderUploadOptions folderUploadOptions(TransferRun& run, const transfer::Engine& engine,
                                                  const std::string& bucket,
                                                  const transfer::ObjectAttributes& attributes);
// Records and counts a failure met before an object's transfer began, or
// one that ended it unexpectedly (a job that threw).
void recordFailure(TransferRun& run, const std::string& route, const transfer::TransferError& error);

}  // namespace orvex::storagetool::commands::transfers
