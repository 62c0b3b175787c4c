// The update rule of sync, cp -u and mv -u: whether a source must be
// transferred over what the destination already holds.
#pragma once

#include <cstdint>
#include <optional>

#include "storagetool/command/object_helpers.h"
#include "vltclient/client_error.h"

namespace orvex::storagetool::command::transfers {

enum class Change {
  Changed,    // transfer it
  Unchanged,  // skip it: "skip since the source is not changed"
  Unknown,    // fail it: "skip since the status of source is unknown"
};

// Different sizes are a change unless `lastModifyOnly`; otherwise the source
// must be newer (whole seconds) than the destination.
bool isChangedWithMeta(int64_t sourceModified, int64_t destinationModified, int64_t sourceSize,
                       int64_t destinationSize, bool lastModifyOnly);

// A failed metadata look-up that means the object is missing or not
// readable: a service answer of 300 to 499 other than 408.
bool meansMissing(const vltclient::Error& error);

// Upload of a local file of `size` bytes modified at `modified` (Unix
// seconds) over the look-up of its target key.
Change changeForUpload(int64_t size, int64_t modified, const vltclient::Result<MetaContext>& target,
                       bool lastModifyOnly);

// A folder object is created only when it is missing.
Change changeForFolder(const vltclient::Result<MetaContext>& target);

// What a download finds at its local target.
struct LocalTarget {
  bool isFolder = false;
  int64_t size = 0;
  int64_t modified = 0;  // Unix seconds
};
// Download of `object` (a folder key when `folderKey`): nothing local or a
// different size downloads; the same size only when the object is newer;
// a folder key over an existing folder is skipped.
Change changeForDownload(const MetaContext& object, bool folderKey, const std::optional<LocalTarget>& local);

// Copy of a source (its look-up, or the listing's snapshot) over the
// look-up of the destination. A failed source look-up is a change when it
// means missing and unknown otherwise; a destination that cannot be read
// is always a change.
Change changeForCopy(const vltclient::Result<MetaContext>& source, const vltclient::Result<MetaContext>& destination,
                     bool lastModifyOnly);

}  // namespace orvex::storagetool::command::transfers
