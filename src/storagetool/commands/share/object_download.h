// One object fetched over a signed URL as the download commands do it: the
// -u and dry-run decisions, folder objects, the transfer, and its outcome
// printed (a single object) or recorded in the reports (one of a batch).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "storagetool/framework/flag_set.h"
#include "storagetool/framework/i18n/printer.h"
#include "storagetool/framework/object_transfers.h"
#include "storagetool/commands/share/share_command.h"
#include "storagetool/commands/share/signed_download.h"

namespace orvex::storagetool::commands::share {

struct DownloadOptions {
  // The run's client, which every request goes through.
  vltclient::VltClient* client = nullptr;
  // The run's console (a single object's lines) and clock (the costs).
  framework::Console* console = nullptr;
  const framework::Clock* clock = nullptr;
  bool dryRun = false, update = false;
  // humanReadableFormat: how sizes are recorded.
  bool humanReadable = false;
  // -vmd5, -vlength, -p, -ps, -threshold and the checkpoint and
  // temporary-file folders, as the engine takes them.
  transfer::TransferSettings transfer;
};

// The download options of a run of `ctx` with its plan `prepared`.
DownloadOptions downloadOptionsOf(framework::RunContext& ctx, const PreparedShare& prepared);

enum class DownloadMode {
  Single,          // console lines, no records
  SingleReported,  // console lines and records (-fr)
  Batch,           // records in the reports, no console line
};

// Where a single object lands: in a folder target (an existing folder, or a
// missing path typed with a final "/" or "\\") under the key's last
// segment, else at the target itself. `emptyName` names the file of an
// empty key and of a last segment "." or ".." (a random name without it).
// Error: a target typed as a folder where a file stands (the file is kept).
common::Result<std::string> singleTargetPath(const std::string& typed, const std::string& absolute,
                                             const std::string& key, const std::function<std::string()>& emptyName);

// Done (a dry run too), Skipped as unchanged under -u, or Failed. `listed`
// is the listing entry's metadata of a batch; without it the object's
// metadata is asked for first. `bar`, the run's bar of a batch, takes the
// bytes read (the size, at least 1, of an object skipped or dry-run).
// Warnings (a missing md5chksum) are kept as the run's first warning and
// recorded in the warning report.
framework::ObjectResult downloadObject(framework::RunReports& reports, const DownloadOptions& options,
                                     const RequestUrl& request, const std::string& key, const std::string& local,
                                     const std::optional<framework::MetaContext>& listed, DownloadMode mode,
                                     progress::SingleBarChan* bar = nullptr);

// The single-object run of download and share-cp: with -fr through the
// reports (banner with the output folder, headers, one counted task),
// else printed only, the run's first warning shown at the end.
// ExecutedError when the object failed.
common::Result<> downloadSingle(framework::RunContext& ctx, framework::RunReports& reports, const ShareArgs& args,
                                const PreparedShare& prepared, const DownloadOptions& options,
                                const RequestUrl& request, const std::string& key, const std::string& local);

}  // namespace orvex::storagetool::commands::share
