#include "storagetool/transfer/upload_verify.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "storagetool/assist/digests.h"
#include "storagetool/assist/etags.h"
#include "storagetool/assist/paths.h"
#include "util/hex.h"

namespace orvex::storagetool::transfer {

namespace {

// Reads up to `n` bytes into `buffer`; fewer only at the end of the file.
Result<size_t> readFull(int fd, const std::string& path, char* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd, buffer + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(TransferError::Of(assist::SystemError("read", path, errno)));
    if (got == 0) break;
    done += size_t(got);
  }
  return done;
}

}  // namespace

Result<FileAgainstParts> checkPartsAgainstFile(const std::string& path, const std::vector<UploadPart>& parts) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(TransferError::Of(assist::SystemError("open", path, errno)));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  assist::Digest whole = assist::Digest::Md5();
  assist::Digest part = assist::Digest::Md5();
  std::string buffer(1 << 20, '\0');
  FileAgainstParts result;
  for (const UploadPart& p : parts) {
    part.Reset();
    int64_t left = p.PartSize;
    bool ended = false;
    while (left > 0) {
      auto got = readFull(fd, path, buffer.data(), size_t(std::min<int64_t>(left, int64_t(buffer.size()))));
      if (!got) return Fail(got.error());
      const std::string_view bytes(buffer.data(), *got);
      whole.Update(bytes);
      part.Update(bytes);
      left -= int64_t(*got);
      if (*got == 0) {
        ended = true;
        break;
      }
    }
    const std::string local = ended ? "" : util::HexEncode(part.Sum());
    if (!result.mismatch && (ended || !assist::SameETag(p.ETag, local)))
      result.mismatch = MismatchedPart{p.PartNumber, local, p.ETag};
    if (ended) break;
  }
  char extra = 0;
  auto more = readFull(fd, path, &extra, 1);
  if (!more) return Fail(more.error());
  if (*more > 0 && !result.mismatch)
    result.mismatch = MismatchedPart{parts.empty() ? 0 : parts.back().PartNumber, "", parts.empty() ? "" : parts.back().ETag};
  result.md5 = util::HexEncode(whole.Sum());
  return result;
}

}  // namespace orvex::storagetool::transfer
