// The tree transfers of cp (-r): the folder engines for a plain run; with
// -u, -dryRun or -snapshot every object goes through the per-object
// transfer, which decides the skip and writes nothing in a dry run.
#pragma once

#include <string>

#include "storagetool/command/declaration.h"
#include "storagetool/command/transfer_command.h"
#include "storagetool/commands/transfers/delete_phase.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/commands/transfers/upload_source.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

// A local folder to upload and where it goes.
struct FolderTarget {
  std::string bucket, keyPrefix, folder;
  std::string archiveDir;  // absolute, or empty without -arcDir
  bool flatWalk = false;   // no folder name in front of the keys (-flat, or a linked folder already named)
};

class CpFolders : public command::TransferCommand {
 public:
  using TransferCommand::TransferCommand;

  // The per-run reset of cp and sync (the shell runs every line on the same
  // command: nothing of a run stays).
  void beginTransferRun();
  // Binds -snapshot and -delete to their fields.
  void bindFolderOptions(command::OptionValues& values);

  // Each tests its buckets, opens the reports, prints the banner, and ends
  // with the counts. Error: "UncompeletedError" when any object failed.
  common::Result<> uploadFolderTree(const FolderTarget& target, const transfer::ObjectAttributes& attributes);
  // The folder upload of -delete: the bucket's file-system status, the
  // pre-flight count, the upload collecting the local keys, then the
  // delete phase of `commandName`, only after an upload without failures.
  common::Result<> uploadFolderWithDelete(const FolderTarget& target, const transfer::ObjectAttributes& attributes,
                                          const std::string& commandName, bool deleteForce);
  // A folder that is a file is refused with "Error: Cannot download to the
  // folder [%s] due to a file with the same name exits" and `refusalEnd`
  // (sync's "!").
  common::Result<> downloadFolderTree(const std::string& bucket, const std::string& prefix, const std::string& folder,
                                      std::string_view refusalEnd = "");
  common::Result<> copyFolderTree(const std::string& sourceBucket, const std::string& sourcePrefix,
                                  const std::string& bucket, const std::string& prefix,
                                  const transfer::ObjectAttributes& attributes);

  // The first checks of every transfer command line: at least two words
  // (else the help and "Error: Invalid args, please refer to help doc"),
  // the two URLs and nothing else, the resolved options. InvalidArgsError
  // after the message.
  common::Result<TransferUrls> prepareUrls();
  // prepareUrls, then the rules of -delete for `commandName` (see
  // checkDeletePrerequisites) with the -u and -r just parsed.
  common::Result<TransferUrls> prepareUrlsForDelete(const std::string& commandName);
  // A non-empty -encoding-type other than "url": "Error: Invalid
  // encoding-type [%s], possible values are: [url]", InvalidArgsError.
  common::Result<> checkEncodingType() const;

  // Uploads the file or folder `source` to the cloud URL `destination`: a
  // file as one object (onto the key, or under it when it ends with "/"),
  // a folder through `folder` (refused with "Error: Must pass -r to upload
  // folder!" unless `folderAllowed`). With -link a symbolic link uploads
  // what its chain ends at; a linked folder keeps the link's name unless
  // flat. With -arcDir and without -f the archiving is confirmed first (no:
  // InterruptedError). Nothing is written before the checks passed.
  // Errors: FileNotFoundError, InvalidArgsError, the task's.
  using FolderUpload = std::function<common::Result<>(const FolderTarget& target,
                                                      const transfer::ObjectAttributes& attributes)>;
  // The folder upload of cp and sync: with -delete the upload and the delete
  // phase of `commandName` (no question with `deleteForce`), else the tree.
  FolderUpload folderUploadFor(const std::string& commandName, bool deleteForce);
  common::Result<> uploadSource(const std::string& source, const std::string& destination, bool folderAllowed,
                                const FolderUpload& folder);

  // A download source split into bucket and key. InvalidArgsError after
  // the split's error or "Error: Cannot download from [%s], the url
  // contains empty folder".
  common::Result<command::BucketAndKey> downloadSource(const std::string& source);

  // The copy branch of cp and sync: the limits without -crr
  // (checkCopyArgsWithNoCrr), the checked copy arguments, the parent
  // folders of the destination, then one object (cp without -r) or the
  // whole prefix. Without -crr the two buckets must share a location.
  common::Result<> doCopy(const std::string& source, const std::string& destination);
  // Without -crr: "Error: The max jobs for copy is %d" / "Error: The max
  // parallel for copy is %d" above 10000, InvalidArgsError.
  common::Result<> checkCopyArgsWithNoCrr() const;

  // The single-object run: through the reports with -fr, else printed.
  // ExecutedError when the task failed.
  // `sizeTitle` names the first column of the report headers ("file size"
  // of an upload, "object size").
  common::Result<> single(const std::vector<std::string>& buckets, const std::function<command::ObjectResult(command::Reporting how)>& task,
                          bool showVerify, bool showTempFileDir, const std::string& sizeTitle);

  // Told the key of every file and folder the -u upload walk meets, before
  // anything is skipped (may be empty): the local side of the delete phase.
  std::function<void(const std::string& key)> onLocalKey;

  // -delete of cp and sync: the phase after a folder upload.
  bool del = false;

 protected:
  // Records and counts a failure met before an object's transfer began.
  void recordFailure(const std::string& route, const transfer::TransferError& error);
  // The folder upload engine's settings of this command line (-j, -flat,
  // -link, -arcDir, filters, -snapshot), recording and counting every
  // outcome and skip under `bucket`.
  // Each file and folder goes through uploadFile and uploadFolder on
  // `engine`, which must outlive the upload.
  transfer::FolderUploadOptions folderUploadOptions(const transfer::Engine& engine, const std::string& bucket,
                                                    const transfer::ObjectAttributes& attributes);

  // The folder upload of -u, -dryRun and -snapshot: each entry through the
  // per-object transfer, which decides the skip; -arcDir archives what
  // went up.
  common::Result<> uploadTreeByObject(const transfer::Engine& engine, const FolderTarget& target,
                                      const transfer::ObjectAttributes& attributes);
  // The same for a list of absolute local paths under one key prefix: a
  // file as the prefix and its name, a folder as uploadTreeByObject (with
  // -r), each failure recorded for its entry.
  common::Result<> uploadListByObject(const transfer::Engine& engine, const std::string& bucket,
                                      const std::string& keyPrefix, const std::vector<std::string>& paths,
                                      const transfer::ObjectAttributes& attributes);
  // Opens the -snapshot file (not in a dry run); false after printing why.
  bool openSnapshot();
  // Writes out and drops the snapshot of this run.
  void closeSnapshot();

 private:
  // The phase's view of this command.
  DeleteContext deleteContext(const std::string& commandName, bool deleteForce);
  // How a tree transfer's reports look: the first column of the headers,
  // whether the banner shows the temporary-file folder, and whether the
  // summary tells the bytes (the folder engines publish the totals).
  struct ReportShape {
    std::string sizeTitle;
    bool showTempFileDir = false;
    bool bytesSummary = false;
  };
  // Runs `transfer` with the reports open, then writes the counts.
  common::Result<> inReports(const std::vector<std::string>& buckets, const ReportShape& shape,
                             const std::function<common::Result<>(const transfer::Engine&)>& transfer);
};

}  // namespace orvex::storagetool::commands::transfers
