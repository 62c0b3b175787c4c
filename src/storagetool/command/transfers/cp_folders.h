// The tree transfers of cp (-r): the folder engines for a plain run (and
// for -snapshot, which the upload engine keeps); with -u or -dryRun every
// object goes through the per-object transfer, which decides the skip and
// writes nothing in a dry run.
#pragma once

#include <string>

#include "storagetool/command/transfers/transfer_args.h"
#include "storagetool/command/transfers/transfer_command.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::command::transfers {

class CpFolders : public TransferCommand {
 public:
  using TransferCommand::TransferCommand;

  // Each tests its buckets, opens the reports, prints the banner, and ends
  // with the counts. Error: "UncompeletedError" when any object failed.
  common::Result<> uploadFolderTree(const std::string& bucket, const std::string& keyPrefix, const std::string& folder,
                                    const transfer::ObjectAttributes& attributes);
  common::Result<> downloadFolderTree(const std::string& bucket, const std::string& prefix, const std::string& folder);
  common::Result<> copyFolderTree(const std::string& sourceBucket, const std::string& sourcePrefix,
                                  const std::string& bucket, const std::string& prefix,
                                  const transfer::ObjectAttributes& attributes);

  // The first checks of every transfer command line: at least two words
  // (else the help and "Error: Invalid args, please refer to help doc"),
  // the two URLs and nothing else, the resolved options. InvalidArgsError
  // after the message.
  common::Result<TransferUrls> prepareUrls();
  // A non-empty -encoding-type other than "url": "Error: Invalid
  // encoding-type [%s], possible values are: [url]", InvalidArgsError.
  common::Result<> checkEncodingType() const;

  // Uploads the file or folder `source` to the cloud URL `destination`: a
  // file as one object (onto the key, or under it when it ends with "/"),
  // a folder through `folder` (refused with "Error: Must pass -r to upload
  // folder!" unless `folderAllowed`). Nothing is written before the checks
  // passed. Errors: FileNotFoundError, InvalidArgsError, the task's.
  using FolderUpload = std::function<common::Result<>(const std::string& bucket, const std::string& key,
                                                      const std::string& path,
                                                      const transfer::ObjectAttributes& attributes)>;
  common::Result<> uploadSource(const std::string& source, const std::string& destination, bool folderAllowed,
                                const FolderUpload& folder);

  // The single-object run: through the reports with -fr, else printed.
  // ExecutedError when the task failed.
  common::Result<> single(const std::vector<std::string>& buckets, const std::function<int(int batchFlag)>& task,
                          bool showVerify, bool showTempFileDir);

  // Told the key of every file and folder the -u upload walk meets, before
  // anything is skipped (may be empty): the local side of the delete phase.
  std::function<void(const std::string& key)> onLocalKey;

 protected:
  // Counts a per-object result (1, 2 or 0).
  static void count(int result);
  // Records and counts an engine outcome of a plain run.
  void recordOutcome(const std::string& route, const transfer::Result<>& outcome, const std::string& verb);
  // The folder upload engine's settings of this command line (-j, -flat,
  // -link, -arcDir, filters, -snapshot), recording and counting every
  // outcome and skip under `bucket`.
  transfer::FolderUploadOptions folderUploadOptions(const std::string& bucket,
                                                    const transfer::ObjectAttributes& attributes);

 private:
  // Runs `transfer` with the reports open, then writes the counts.
  common::Result<> inReports(const std::vector<std::string>& buckets, bool showTempFileDir,
                             const std::function<common::Result<>(const transfer::Engine&)>& transfer);
};

}  // namespace orvex::storagetool::command::transfers
