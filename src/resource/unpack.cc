/*
 * Opens a package archive, passes it to the extraction rules of its kind, and supplies the pieces
 * such rules need. Entry names become paths through EntryTarget, IsInsideFolder judges the result,
 * and copyFile writes the bytes. copyFile takes its path as given, so the containment check has to
 * come before it.
 */
#include "resource/unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "common/messages.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/write_all.h"

namespace orvex::resource {

namespace {


common::CliErrorType writeError(const std::string& path, std::string_view cause) {
  return common::CliErrorType{common::GetMessageWithTwoParam("WRITE_FILE_ERROR", path, cause)};
}

common::Result<void> checkReadable(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return common::Fail(common::CliErrorType{common::GetMessageWithTwoParam(
        "READ_FILE_ERROR", path, util::HandleOpenOrReadAfterOsStatErr(util::LastErrno()))});
  }
  ::close(fd);
  return {};
}

}  // namespace


common::Result<void> unZipPkg(zipData& z, const std::string& path) {
  if (auto r = checkReadable(path); !r) return r;
  auto zip = ArchiveReader::Open(path, ArchiveReader::Format::Zip);
  if (!zip) {
    return common::Fail(
        common::CliErrorType{common::GetMessageWithTwoParam("READ_FILE_ERROR", path, zip.error().errMessage)});
  }
  return z.unZip(**zip);
}

common::Result<void> unTarGzPkg(zipData& z, const std::string& path) {
  if (auto r = checkReadable(path); !r) return r;
  auto tar = ArchiveReader::Open(path, ArchiveReader::Format::TarGz);
  if (!tar) return common::Fail(tar.error());
  return z.unGzip(**tar);
}

common::Result<std::int64_t> copyFile(ArchiveReader& src, const std::string& path, std::uint64_t n, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return common::Fail(writeError(path, util::HandleOpenFileOrWriteFileByNoStatError(util::LastErrno())));
  // The cause is built as the argument, before close can change errno. The partly written file
  // stays on disk.
  auto fail = [&](std::string cause) {
    ::close(fd);
    return common::Fail(writeError(path, cause));
  };
  // The umask narrows the mode given to open, and an existing file keeps its old one. With umask
  // 077, 0755 would end as 0700 without this call.
  if (::fchmod(fd, mode) != 0) return fail(util::HandleWriteOrCopyToOpenFileByNoStatError(util::LastErrno()));
  std::vector<char> buffer(256 * 1024);
  std::uint64_t done = 0;
  while (done < n) {
    // Never asks beyond n: 600 KiB is read as 256, 256 and 88 KiB. With n 0 the loop is skipped
    // and the file is empty.
    size_t want = static_cast<size_t>(std::min<std::uint64_t>(buffer.size(), n - done));
    auto got = src.Read(buffer.data(), want);
    if (!got) return fail(got.error().errMessage);
    if (*got == 0) return fail("unexpected EOF");
    if (auto w = util::WriteAll(fd, {buffer.data(), *got}); !w) return fail(util::HandleWriteFailure(w.error()));
    done += *got;
  }
  // A delayed write error can surface here. fail is not used, as it would close the descriptor
  // twice.
  if (::close(fd) != 0) {
    return common::Fail(writeError(path, util::HandleWriteOrCopyToOpenFileByNoStatError(util::LastErrno())));
  }
  return static_cast<std::int64_t>(done);
}

common::Result<std::int64_t> copyZipFile(ArchiveReader& zip, const ArchiveReader::Entry& entry,
                                         const std::string& path, mode_t mode) {
  // A negative size would turn into a huge unsigned count, so it is taken as 0.
  return copyFile(zip, path, static_cast<std::uint64_t>(std::max<std::int64_t>(entry.size, 0)), mode);
}

std::string EntryTarget(std::string_view folder, std::string_view name) {
  return util::CleanPath(std::string(folder) + "/" + std::string(name));
}

bool IsInsideFolder(std::string_view target, std::string_view folder) {
  if (target == folder) return true;
  // The slash test keeps "/out-old/x" out of "/out". The folder must come without a trailing
  // slash, or its own entries fail the test.
  return target.size() > folder.size() && target.starts_with(folder) && target[folder.size()] == '/';
}

}  // namespace orvex::resource
