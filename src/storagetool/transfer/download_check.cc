/*
 * Decides whether a transfer's source is still the same object and whether the downloaded bytes
 * are the right ones. The source check looks the object up again and compares its last-modified
 * time. For the content, expectedMd5 first finds a digest to trust or returns empty, and the
 * caller hands that with the local MD5 to verifyDownloaded, which turns to the length when there
 * is no digest. The checks only report: removing temporary files is left to the caller, as
 * downloadBigFile does.
 */
#include "storagetool/transfer/download_check.h"

#include <sys/stat.h>

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/assist/md5_sums.h"

namespace orvex::storagetool::transfer {

TransferError sourceChanged(const std::string& bucket, const std::string& key, std::atomic<int32_t>* abort) {
  if (abort) {
    int32_t expected = 0;
    // Moves the flag only from 0 to 1, so a value set earlier by another part is kept. 1 is what
    // downloadBigFile looks for before it drops its temporary file and checkpoint.
    abort->compare_exchange_strong(expected, 1);
  }
  // A signed-URL download names no bucket.
  return TransferError::Plain(bucket.empty() ? fmt::format("Source object [{}] changed", key)
                                             : fmt::format("Source object [{}] in the bucket [{}] changed", key, bucket),
                              FailureKind::SourceChanged);
}

Result<> checkSourceChangedForDownload(const Engine& engine, const std::string& bucket, const std::string& key,
                                       const std::string& versionId, int64_t lastModified,
                                       std::atomic<int32_t>* abort) {
  if (!engine.settings().checkSourceChange) return {};
  auto meta = statObject(engine, bucket, key, versionId);
  if (!meta) {
    // Only a 404 proves that the object is gone. A timeout or a refused look-up says nothing about
    // the source, so it must not fail the transfer.
    if (serviceStatus(meta.error()) != 404) return {};
    if (abort) {
      int32_t expected = 0;
      abort->compare_exchange_strong(expected, 1);
    }
    return Fail(TransferError::Plain(fmt::format("Source object [{}] in the bucket [{}] doesnot exist", key, bucket),
                                     FailureKind::SourceChanged));
  }
  // Any difference counts, an earlier time as well as a later one. Both sides must come from
  // objectInfoOf to be in the same unit.
  if (objectInfoOf(*meta).LastModified != lastModified) return Fail(sourceChanged(bucket, key, abort));
  return {};
}

namespace {

// Encryption with the customer's or the key service's key: the entity tag
// is then no digest of the content.
bool encryptedWithOwnKey(const vltclient::SseHeader& sse) {
  if (std::holds_alternative<vltclient::SseCHeader>(sse)) return true;
  // Null when the header holds another alternative, so an object without such encryption gives
  // false here and its tag may be used.
  const auto* kms = std::get_if<vltclient::SseKmsHeader>(&sse);
  return kms && kms->Encryption != "AES256";
}

}  // namespace

// The metadata sum goes first because it holds even where the entity tag is no digest, as after an
// upload in parts or under a customer's key.
std::string expectedMd5(const Engine& engine, const std::string& bucket, const std::string& key,
                        const std::map<std::string, std::string>& metadata, std::string_view etag,
                        const vltclient::SseHeader& sse) {
  if (!engine.settings().verifyMd5) return "";
  auto it = metadata.find("md5chksum");
  // Read as a digest: another tool's Base64 spelling names the same MD5.
  if (it != metadata.end() && !it->second.empty()) return assist::NormalMd5Sum(it->second);
  if (!encryptedWithOwnKey(sse)) {
    // An empty tag, which downloadBigFile passes when no range was fetched in this run, leads to
    // the warning below unless the metadata had a sum.
    if (std::string md5 = assist::Md5OfETag(etag); !md5.empty()) return md5;
  }
  // A signed-URL download names no bucket.
  engine.warn(bucket.empty() ? fmt::format("Cannot get the valid md5 value of key [{}] to check", key)
                             : fmt::format("Cannot get the valid md5 value of key [{}] in bucket [{}] to check", key,
                                           bucket));
  return "";
}

// The digest and the length are alternatives: a matching MD5 returns before the length is looked
// at, and a mismatch fails whatever the size.
Result<> verifyDownloaded(const Engine& engine, const std::string& bucket, const std::string& key,
                          const std::string& temporary, const std::string& target, const std::string& expected,
                          const std::string& localMd5, int64_t size) {
  if (!expected.empty()) {
    if (assist::SameMd5Sum(localMd5, expected)) return {};
    // The deletion this message announces is done by the caller once it gets the failure.
    engine.doLog(Level::ERROR,
                 fmt::format("Verify md5 failed after downloading file [{}], local md5 [{}] remote md5 [{}], will "
                             "try to delete downloaded file",
                             target, localMd5, expected));
    return Fail(TransferError::Plain(fmt::format("Verify md5 failed after downloading file [{}], local md5 [{}] remote "
                                                 "md5 [{}]",
                                                 target, localMd5, expected),
                                     FailureKind::VerifyMd5));
  }
  if (!engine.settings().verifyLength) return {};
  struct stat st{};
  // Measures the temporary file, since the target has not been replaced yet, while the messages
  // name the target the user asked for.
  if (::stat(temporary.c_str(), &st) != 0) {
    const char* why = std::strerror(errno);
    // A file that cannot be measured is not known to be wrong, so this warns and lets the download
    // pass.
    engine.warn(bucket.empty()
                    ? fmt::format("Download file [{}] from key [{}] successfully - but can not verify length - {}",
                                  target, key, why)
                    : fmt::format("Download file [{}] from key [{}] in the bucket [{}] successfully - but can not "
                                  "verify length - {}",
                                  target, key, bucket, why));
    return {};
  }
  // Exact equality: for an object of 100 bytes, both 99 and 101 fail.
  if (st.st_size == size) return {};
  engine.doLog(Level::ERROR,
               fmt::format("Verify length failed after downloading file [{}], local length [{}] remote length [{}], "
                           "will try to delete downloaded file",
                           target, st.st_size, size));
  return Fail(TransferError::Plain(fmt::format("Verify length failed after downloading file [{}], local length [{}] "
                                               "remote length [{}]",
                                               target, st.st_size, size),
                                   FailureKind::VerifyLength));
}

}  // namespace orvex::storagetool::transfer
