/*
 * Compares a local source with the size and modification second noted earlier, and reports a
 * difference as a SourceChanged failure. Both checks for change meet in checkSourceUnchanged,
 * which also raises the run's shared abort flag so that other workers can stop.
 */
#include "storagetool/transfer/source_check.h"

#include <cerrno>
#include <sys/stat.h>

#include <fmt/format.h>

#include "storagetool/assist/paths.h"

namespace orvex::storagetool::transfer {

namespace {

void raise(std::atomic<int32_t>* abort) {
  if (!abort) return;
  int32_t expected = 0;
  // Only 0 becomes 1; a value set earlier by another thread is kept.
  abort->compare_exchange_strong(expected, 1);
}

}  // namespace

Result<LocalFile> statLocalFile(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return Fail(TransferError::Of(assist::SystemError("stat", path, errno)));
  // The nanoseconds are dropped, so times compare by whole seconds.
  return LocalFile{path, st.st_size, st.st_mtim.tv_sec};
}

Result<> requireRegularFile(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return Fail(TransferError::Of(assist::SystemError("stat", path, errno)));
  if (!S_ISREG(st.st_mode)) return Fail(TransferError::Plain("The source is not a file"));
  return {};
}

TransferError sourceFileChanged(const std::string& path) {
  return TransferError::Plain(fmt::format("Source file [{}] changed", path), FailureKind::SourceChanged);
}

Result<> checkSourceChangedForUpload(const TransferSettings& settings, const LocalFile& file,
                                     std::atomic<int32_t>* abort) {
  // With the setting off the file is not even examined, and the abort flag stays as it was.
  if (!settings.checkSourceChange) return {};
  return checkSourceUnchanged(file, abort);
}

Result<> checkSourceUnchanged(const LocalFile& file, std::atomic<int32_t>* abort) {
  auto now = statLocalFile(file.path);
  if (!now) {
    raise(abort);
    return Fail(TransferError::Plain(fmt::format("Source file [{}] doesnot exist", file.path), FailureKind::SourceChanged));
  }
  if (now->size != file.size || now->modifiedSecond != file.modifiedSecond) {
    raise(abort);
    return Fail(sourceFileChanged(file.path));
  }
  return {};
}

}  // namespace orvex::storagetool::transfer
