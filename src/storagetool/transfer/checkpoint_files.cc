/*
 * Turns a transfer's identity into the path of its checkpoint record and moves records between
 * that path and memory. ensureCheckpointDirectory settles the folder and makes the sub-folders;
 * getCheckpointFile builds paths inside them from the folder it returned. Saving hands the
 * marshalled record to an atomic file write, loading reads the file whole and unmarshals it.
 */
#include "storagetool/transfer/checkpoint_files.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "storagetool/assist/digests.h"
#include "storagetool/assist/paths.h"
#include "common/text.h"
#include "storagetool/transfer/checkpoint_xml.h"
#include "util/files.h"

namespace orvex::storagetool::transfer {

namespace {

constexpr mode_t kCheckpointMode = 0640;
constexpr mode_t kFolderMode = 0750;

// Folder creation and path building both take the name from here, so they cannot drift apart.
const char* subFolder(CheckpointKind kind) {
  switch (kind) {
    case CheckpointKind::Upload: return "upload";
    case CheckpointKind::Download: return "download";
    case CheckpointKind::Copy: return "copy";
  }
  // Reached only by a value outside the enum; without it the function would end without a result.
  return "upload";
}

// When the read fails, `record` is left as the caller passed it.
template <class Record>
common::Result<> load(const std::string& path, Record& record) {
  auto text = assist::ReadWholeFile(path);
  if (!text) return common::Fail(text.error());
  return Unmarshal(*text, record);
}

}  // namespace

common::Result<std::string> ensureCheckpointDirectory(std::string_view cpd) {
  std::string folder(common::TrimSpace(cpd));
  // Tested after trimming, so a folder of blanks also falls back to the home folder.
  if (folder.empty()) {
    auto home = assist::Home();
    if (!home) return common::Fail(home.error());
    folder = *home + "/.vltutil_checkpoint";
  }
  struct stat st{};
  // stat follows links, so a symlink to a folder is accepted. A path that does not exist yet
  // passes too and is created below.
  if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    return common::Fail({fmt::format("The specified checkpoint folder [{}] is a file, not a folder", folder)});
  for (CheckpointKind kind : {CheckpointKind::Upload, CheckpointKind::Download, CheckpointKind::Copy}) {
    if (auto r = assist::MkdirAll(folder + "/" + subFolder(kind), kFolderMode); !r) return common::Fail(r.error());
  }
  return folder;
}

std::string getCheckpointFile(std::string_view folder, std::string_view bucket, std::string_view key,
                              std::string_view versionId, CheckpointKind kind) {
  // Bucket B, key K and version V give "B_K_V"; without a version it is "B_K".
  std::string id = versionId.empty() ? fmt::format("{}_{}", bucket, key)
                                     : fmt::format("{}_{}_{}", bucket, key, versionId);
  // The hash keeps slashes and other characters of the key out of the file name and gives names of
  // one length.
  return fmt::format("{}/{}/{}.txt", folder, subFolder(kind), assist::HexMd5(id));
}

bool IsCheckpointTempFile(std::string_view fileName) {
  // Both marks are needed: ".hidden" has only the dot, and a finished record has neither.
  return fileName.starts_with(".") && fileName.find(".tmp-") != std::string_view::npos;
}

common::Result<> recordCheckpointFile(const std::string& path, const UploadFileCheckpoint& record) {
  return util::WriteFileAtomic(path, Marshal(record), kCheckpointMode);
}
common::Result<> recordCheckpointFile(const std::string& path, const DownloadFileCheckpoint& record) {
  return util::WriteFileAtomic(path, Marshal(record), kCheckpointMode);
}
common::Result<> recordCheckpointFile(const std::string& path, const CopyObjectCheckpoint& record) {
  return util::WriteFileAtomic(path, Marshal(record), kCheckpointMode);
}

common::Result<> loadCheckpoint(const std::string& path, UploadFileCheckpoint& record) { return load(path, record); }
common::Result<> loadCheckpoint(const std::string& path, DownloadFileCheckpoint& record) { return load(path, record); }
common::Result<> loadCheckpoint(const std::string& path, CopyObjectCheckpoint& record) { return load(path, record); }

common::Result<> removeCheckpointFile(const std::string& path) {
  // Since ENOENT counts as success, removing the same record twice is fine.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  return common::Fail(assist::SystemError("remove", path, errno));
}

}  // namespace orvex::storagetool::transfer
