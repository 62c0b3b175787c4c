#include "storagetool/transfer/download_temporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <shared_mutex>
#include <unordered_set>

#include <fmt/format.h>

#include "storagetool/assist/paths.h"
#include "util/hex.h"
#include "util/sha256.h"
#include "util/write_all.h"

namespace orvex::storagetool::transfer {
namespace {

constexpr std::string_view kTemporarySuffix = ".vlt.temp";
constexpr size_t kIdSize = 36;

// The temporary file's name for the absolute target `abs`, appended to
// `out`: the first 16 bytes of its SHA-256 in the 8-4-4-4-12 form of a
// UUID, then the suffix.
void appendTemporaryName(std::string& out, std::string_view abs) {
  const util::Sha256Digest digest = util::Sha256(abs);
  char hex[32];
  util::HexEncodeTo(hex, std::string_view(reinterpret_cast<const char*>(digest.data()), 16));
  const std::string_view h(hex, sizeof hex);
  out.append(h.substr(0, 8)).append("-").append(h.substr(8, 4)).append("-").append(h.substr(12, 4));
  out.append("-").append(h.substr(16, 4)).append("-").append(h.substr(20));
  out += kTemporarySuffix;
}

// The folder of a path in the normal form of NormalizeFilePath; "/" for a
// file at the root, "" for a path without a folder.
std::string_view folderOf(std::string_view normal) {
  const size_t slash = normal.rfind('/');
  if (slash == std::string_view::npos) return "";
  return slash == 0 ? "/" : normal.substr(0, slash);
}

// The lock on the open file; false while another live holder has it.
bool lockWhole(int fd) {
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The folders this process made for its downloads. No earlier run can have
// left a file in them, so a file there needs no look for one under its
// derived name: most files of a download into a new folder.
class FoldersMadeHere {
 public:
  bool holds(const std::string& folder) const {
    std::shared_lock lock(mu_);
    return folders_.contains(folder);
  }
  void add(std::string folder) {
    std::unique_lock lock(mu_);
    folders_.insert(std::move(folder));
  }

 private:
  mutable std::shared_mutex mu_;
  std::unordered_set<std::string> folders_;
};

FoldersMadeHere& foldersMadeHere() {
  static FoldersMadeHere* made = new FoldersMadeHere;  // never destroyed: workers may outlive main's return
  return *made;
}

// Makes `folder` (and the folders above it) and counts it as made here
// when this process made it, not a concurrent one.
bool makeFolderHere(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) != 0) {
    if (errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    if (!assist::MkdirAll(std::filesystem::path(folder).parent_path().string(), 0777)) return false;
    if (::mkdir(folder.c_str(), 0777) != 0) return errno == EEXIST;
  }
  foldersMadeHere().add(folder);
  return true;
}

}  // namespace

std::string temporaryPathOfTarget(const std::string& target, const std::string& folder) {
  // A download's target is in normal form already: it is read in place.
  std::string normalized;
  std::string_view abs = target;
  if (!assist::IsNormalFilePath(target)) abs = normalized = assist::NormalizeFilePath(target);
  if (!folder.empty()) {
    std::string name;
    appendTemporaryName(name, abs);
    return assist::NormalizeFilePath(folder + "/" + name);
  }
  if (!abs.starts_with('/')) {
    std::string name;
    appendTemporaryName(name, abs);
    return assist::NormalizeFilePath(std::filesystem::path(abs).parent_path().string() + "/" + name);
  }
  // A folder in normal form and a name without "/" make a normal path.
  const std::string_view dir = folderOf(abs);
  std::string path;
  path.reserve(dir.size() + 1 + kIdSize + kTemporarySuffix.size());
  path += dir;
  if (dir != "/") path += '/';
  appendTemporaryName(path, abs);
  return path;
}

ClaimedTemporary::~ClaimedTemporary() {
  if (fd_ >= 0) ::close(fd_);
}

Result<OpenedFile> ClaimedTemporary::open() const {
  if (fd_ < 0) return OpenedFile::Create(path_);
  if (::ftruncate(fd_, 0) != 0) return Fail(TransferError::Of(assist::SystemError("truncate", path_, errno)));
  // The claimed file itself, whatever its name leads to by now; opened anew
  // so that the lock stays with the claim alone.
  const int fd = ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Fail(TransferError::Of(assist::SystemError("open", path_, errno)));
  return OpenedFile::Adopt(fd, path_);
}

Result<ClaimedTemporary> ClaimedTemporary::claim(const std::string& target, const std::string& folder) {
  const std::string path = temporaryPathOfTarget(target, folder);
  // Anyone may guess the name: a file found there is taken over only when it
  // is a private file of this user that a run now gone left.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno != EEXIST) {
    // Makes the folder and the file, or fails as a fresh file would.
    auto made = OpenedFile::Create(path);
    if (!made) return Fail(std::move(made.error()));
    (void)made->Close(false);  // an empty file: nothing to flush
  }
  if (fd < 0) fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st{};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && isReusableTemporary(st) && lockWhole(fd)) {
    (void)::fcntl(fd, F_SETFL, 0);
    return ClaimedTemporary(fd, path);
  }
  if (fd >= 0) ::close(fd);
  return ClaimedTemporary(-1, temporaryPathFor(target, folder));
}

UnnamedTemporary::~UnnamedTemporary() {
  if (fd_ >= 0) ::close(fd_);
}

std::string UnnamedTemporary::statusPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

Result<OpenedFile> UnnamedTemporary::open() const { return OpenedFile::Borrow(fd_, path_); }

int UnnamedTemporary::linkTo(const std::string& name) const {
  // Linking the descriptor itself spares the walk through /proc; kernels
  // before 6.10 allow that only to privileged callers and answer ENOENT.
  static std::atomic<bool> descriptorRefused{false};
  if (!descriptorRefused.load(std::memory_order_relaxed)) {
    if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
  }
  const int linked = ::linkat(AT_FDCWD, statusPath().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  if (linked == 0) descriptorRefused.store(true, std::memory_order_relaxed);
  return linked;
}

Result<> UnnamedTemporary::writeIntoDevice(const std::string& target) const {
  auto device = OpenedFile::OpenWrite(target);
  if (!device) return Fail(std::move(device.error()));
  constexpr size_t kChunk = 64u << 10;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, chunk.get(), kChunk, at);
    if (n < 0) return Fail(TransferError::Of(assist::SystemError("read", path_, errno)));
    if (n == 0) break;
    if (auto w = util::WriteAll(device->fd(), std::string_view(chunk.get(), size_t(n))); !w) {
      const int err = w.error().error != 0 ? w.error().error : EIO;
      return Fail(TransferError::Of(assist::SystemError("write", target, err)));
    }
    at += n;
  }
  return device->Close(false);
}

Result<std::string> UnnamedTemporary::nameAsClaimed(const std::string& target) const {
  // Named under the name a later run of the same target claims, private as a
  // claim wants it, so that a kill before the rename leaves nothing that run
  // cannot take over. Locked only now: before it has a name no other run can
  // reach the file. The link never replaces what is there (another run's
  // file, a link), and then a random name does.
  if (::fchmod(fd_, 0600) != 0) return Fail(TransferError::Of(assist::SystemError("chmod", path_, errno)));
  std::string named = lockWhole(fd_) ? path_ : temporaryPathFor(target, "");
  int linked = linkTo(named);
  if (linked != 0 && errno == EEXIST && named == path_) {
    named = temporaryPathFor(target, "");
    linked = linkTo(named);
  }
  if (linked != 0) return Fail(TransferError::Of(assist::SystemError("rename", target, errno)));
  return named;
}

Result<> UnnamedTemporary::placeOnto(const TransferSettings& settings, const Sink& sink,
                                     const std::string& target) const {
  if (linkTo(target) == 0) return {};
  if (errno != EEXIST) return Fail(TransferError::Of(assist::SystemError("rename", target, errno)));
  // Only now is the target looked at: a new file, the most common, needs no look.
  if (isDeviceTarget(target)) return writeIntoDevice(target);
  if (auto may = mayReplaceTarget(settings, target); !may) return may;
  auto named = nameAsClaimed(target);
  if (!named) return Fail(std::move(named.error()));
  if (::rename(named->c_str(), target.c_str()) != 0) {
    const int err = errno;
    removeQuietly(sink, *named);
    return Fail(TransferError::Of(assist::SystemError("rename", target, err)));
  }
  // Given a downloaded file's mode only under the target's name.
  (void)::fchmod(fd_, downloadedFileMode());
  return {};
}

std::optional<UnnamedTemporary> UnnamedTemporary::create(const std::string& target, const std::string& folder,
                                                         bool makeFolder) {
  static const bool namable = ::access("/proc/self/fd", X_OK) == 0;
  if (!folder.empty() || !namable) return std::nullopt;
  std::string path = temporaryPathOfTarget(target, "");
  const std::string parent(folderOf(path));
  if (!foldersMadeHere().holds(parent)) {
    if (struct stat st{}; ::lstat(path.c_str(), &st) == 0 || errno != ENOENT) return std::nullopt;
  }
  // The mode of every downloaded file; nobody can open it before it is named.
  // Readable too, for a device found at the target when it is placed.
  int fd = ::open(parent.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0640);
  if (fd < 0 && errno == ENOENT && makeFolder && makeFolderHere(parent))
    fd = ::open(parent.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0640);
  if (fd < 0) return std::nullopt;
  return UnnamedTemporary(fd, std::move(path));
}

}  // namespace orvex::storagetool::transfer
