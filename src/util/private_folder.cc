/*
 * Decides from a folder's stat result whether another user could change it, and turns a refusal
 * into a tagged error. FindForeignAccess judges a status the caller already has, while the two
 * Check functions look the folder up first and pass when there is none to judge.
 */
#include "util/private_folder.h"

#include <unistd.h>

#include <fmt/format.h>

#include "common/messages.h"

namespace orvex::util {
namespace {

// The folder's status when `path` names one (links followed).
bool FolderStatus(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Compares the effective user, the one new files will belong to.
bool OwnedHere(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

common::CliErrorType OwnerError(const std::string& path) {
  return common::UseTagError(common::GetMessageWithTwoParam("CONFIG_DIR_OWNER_ERROR", path, path));
}

}  // namespace

std::optional<ForeignAccess> FindForeignAccess(const struct stat& st) {
  // The mask keeps the sticky and set-id bits too, so a shared folder reads "1777" and a closed
  // one "0700".
  const std::string mode = fmt::format("{:04o}", st.st_mode & 07777);
  // Ownership comes first, since an owner can change the mode at will: a foreign folder with mode
  // 0777 is reported as Owner.
  if (!OwnedHere(st)) return ForeignAccess{ForeignAccess::Kind::Owner, mode};
  // Read access alone does not count: 0755 passes, while 0770 has the group write bit 0020 and is
  // refused.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return ForeignAccess{ForeignAccess::Kind::Mode, mode};
  return std::nullopt;
}

common::Result<> CheckPrivateFolder(const std::string& path) {
  struct stat st {};
  if (!FolderStatus(path, st)) return {};
  const auto foreign = FindForeignAccess(st);
  if (!foreign) return {};
  if (foreign->kind == ForeignAccess::Kind::Owner) return common::Fail(OwnerError(path));
  return common::Fail(
      common::UseTagError(common::GetMessageWithThreeParam("CONFIG_DIR_MODE_ERROR", path, foreign->mode, path)));
}

common::Result<> CheckFolderOwner(const std::string& path) {
  struct stat st {};
  if (!FolderStatus(path, st) || OwnedHere(st)) return {};
  return common::Fail(OwnerError(path));
}

}  // namespace orvex::util
