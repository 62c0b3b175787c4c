#include "util/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "common/messages.h"

namespace orvex::util {
namespace {

// The folder's status when `path` names one (links followed).
bool FolderStatus(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

common::Result<> OwnerOk(const std::string& path, const struct stat& st) {
  if (st.st_uid == ::geteuid() || st.st_uid == 0) return {};
  return common::Fail(common::UseTagError(common::GetMessageWithTwoParam("CONFIG_DIR_OWNER_ERROR", path, path)));
}

}  // namespace

common::Result<> CheckPrivateFolder(const std::string& path) {
  struct stat st {};
  if (!FolderStatus(path, st)) return {};
  if (auto r = OwnerOk(path, st); !r) return r;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return {};
  const std::string mode = fmt::format("{:04o}", st.st_mode & 07777);
  return common::Fail(
      common::UseTagError(common::GetMessageWithThreeParam("CONFIG_DIR_MODE_ERROR", path, mode, path)));
}

common::Result<> CheckFolderOwner(const std::string& path) {
  struct stat st {};
  if (!FolderStatus(path, st)) return {};
  return OwnerOk(path, st);
}

}  // namespace orvex::util
