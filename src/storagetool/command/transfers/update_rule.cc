#include "storagetool/command/transfers/update_rule.h"

#include <chrono>

#include "storagetool/command/service_errors.h"

namespace orvex::storagetool::command::transfers {
namespace {

int64_t unixSeconds(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

bool isChangedWithMeta(int64_t sourceModified, int64_t destinationModified, int64_t sourceSize,
                       int64_t destinationSize, bool lastModifyOnly) {
  if (sourceSize != destinationSize && !lastModifyOnly) return true;
  return sourceModified > destinationModified;
}

bool meansMissing(const vltclient::Error& error) {
  if (!error.Service()) return false;
  const int status = getErrorInfo(error).status;
  return status >= 300 && status < 500 && status != 408;
}

Change changeForUpload(int64_t size, int64_t modified, const vltclient::Result<MetaContext>& target,
                       bool lastModifyOnly) {
  if (!target) return meansMissing(target.error()) ? Change::Changed : Change::Unknown;
  return isChangedWithMeta(modified, unixSeconds(target->LastModified), size, target->Size, lastModifyOnly)
             ? Change::Changed
             : Change::Unchanged;
}

Change changeForFolder(const vltclient::Result<MetaContext>& target) {
  if (target) return Change::Unchanged;
  return meansMissing(target.error()) ? Change::Changed : Change::Unknown;
}

Change changeForDownload(const MetaContext& object, bool folderKey, const std::optional<LocalTarget>& local) {
  if (!local) return Change::Changed;
  if (folderKey) return local->isFolder ? Change::Unchanged : Change::Changed;
  if (local->isFolder || local->size != object.Size) return Change::Changed;
  return unixSeconds(object.LastModified) > local->modified ? Change::Changed : Change::Unchanged;
}

Change changeForCopy(const vltclient::Result<MetaContext>& source, const vltclient::Result<MetaContext>& destination,
                     bool lastModifyOnly) {
  if (!source) return meansMissing(source.error()) ? Change::Changed : Change::Unknown;
  if (!destination) return Change::Changed;
  return isChangedWithMeta(unixSeconds(source->LastModified), unixSeconds(destination->LastModified), source->Size,
                           destination->Size, lastModifyOnly)
             ? Change::Changed
             : Change::Unchanged;
}

}  // namespace orvex::storagetool::command::transfers
