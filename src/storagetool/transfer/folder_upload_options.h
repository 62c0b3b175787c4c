// What a folder upload, or the upload of a list, is told: its options and
// the hooks a command puts in place of the engine's own steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/member_outcome.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {

struct FolderUploadOptions {
  int jobs = 5;            // -j
  bool flat = false;       // -flat: no folder of the root in front of the keys
  bool link = false;       // -link: follow symbolic links
  std::string archiveDir;  // -arcDir: empty means no archiving
  bool recursive = true;   // -r: folders of a list may be uploaded
  bool disableDirObject = false;  // -disableDirObject: no folder objects, and no question for one
  FolderFilters filters;   // -include, -exclude, -timeRange, -at, -mf, -f
  std::string snapshot;    // -snapshot: its folder; empty means none
  ObjectAttributes attributes;
  // Told the outcome of every file and folder uploaded or failed, and the
  // failure of any whose job threw (with the hooks below too, which then
  // recorded nothing). May be empty.
  std::function<void(const std::string& path, const std::string& key, const Result<>& outcome)> report;
  // Told of every file and folder the snapshot finds unchanged, which is
  // not uploaded (may be empty).
  std::function<void(const std::string& path, const std::string& key, int64_t size)> skipped;
  // Whether the command was aborted (the fast-fail rule): the parallel scan
  // hands out nothing more and the archive clean-up is skipped. May be
  // empty.
  std::function<bool()> aborted;
  // Upload, archive (`archive` not empty), record and count one file, or
  // one folder object, in place of the engine, on the folder's bar and
  // limiter; an aborted batch's member is recorded by them too. The walk
  // keeps the filters, the questions, the totals and the snapshot. May be
  // empty (the engine uploads itself).
  std::function<MemberOutcome(const std::string& key, const std::string& archive, const LocalFile& file,
                    progress::SingleBarChan* bar, const std::shared_ptr<ratelimit::RateLimiter>& limiter)>
      uploadOne;
  std::function<MemberOutcome(const std::string& path, const std::string& key, const std::string& archive,
                    progress::SingleBarChan* bar)>
      uploadFolderOne;
};

}  // namespace orvex::storagetool::transfer
