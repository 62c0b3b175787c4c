/*
 * Implements the FileSystem interface on the local disk, mostly by passing calls on to util/files
 * and turning its error texts into CliErrorType. DiskFiles returns one shared Disk, which holds no
 * state of its own; whatever one call leaves for the next is on the disk.
 */
#include "storagetool/framework/file_system.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "util/files.h"

namespace orvex::storagetool::framework {
namespace {

class Disk : public FileSystem {
 public:
  std::optional<FileInfo> stat(std::string_view path) const override {
    struct stat st {};
    // The global qualifier is needed because plain `stat` would name this member function. The
    // path is copied into a string because a string_view need not end in a null byte. A nonzero
    // return becomes nullopt whatever the cause.
    if (::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
    return FileInfo{.isFolder = S_ISDIR(st.st_mode), .size = int64_t(st.st_size)};
  }
  common::Result<> makeFolders(std::string_view path) override { return util::MakeDirIfNotExist({std::string(path)}); }
  common::Result<> remove(std::string_view path) override {
    // The caller gets success in every case; exists() tells whether the entry is gone.
    util::RemovePath({std::string(path)});
    return {};
  }
  common::Result<> rename(std::string_view from, std::string_view to) override { return util::RenamePath(from, to); }
  common::Result<std::unique_ptr<std::istream>> openForReading(std::string_view path) override {
    // Binary mode keeps the bytes as they are on platforms that would translate line ends.
    auto in = std::make_unique<std::ifstream>(std::string(path), std::ios::binary);
    // A failed stream does not say why it failed, so the reason is taken from util::LastErrno()
    // before other calls can change it.
    if (!*in) return common::Fail(common::CliErrorType{util::HandleOpenOrReadByNoStatError(util::LastErrno())});
    return std::unique_ptr<std::istream>(std::move(in));
  }
  common::Result<std::unique_ptr<std::ostream>> openForWriting(std::string_view path) override {
    // Truncates on opening, so the old content is gone even if nothing is written. writeFile is
    // the call that replaces a file whole.
    auto out = std::make_unique<std::ofstream>(std::string(path), std::ios::binary | std::ios::trunc);
    if (!*out) {
      return common::Fail(common::CliErrorType{util::HandleOpenFileOrWriteFileByNoStatError(util::LastErrno())});
    }
    return std::unique_ptr<std::ostream>(std::move(out));
  }
  common::Result<std::string> readFile(std::string_view path) override {
    auto in = openForReading(path);
    if (!in) return common::Fail(in.error());
    std::string bytes((std::istreambuf_iterator<char>(**in)), std::istreambuf_iterator<char>());
    if ((*in)->bad()) return common::Fail(common::CliErrorType{util::HandleOpenOrReadByNoStatError(util::LastErrno())});
    return bytes;
  }
  common::Result<> writeFile(std::string_view path, std::string_view bytes) override {
    return util::WriteFileAtomic(path, bytes);
  }
};

}  // namespace

FileSystem& DiskFiles() {
  static Disk disk;
  return disk;
}

}  // namespace orvex::storagetool::framework
