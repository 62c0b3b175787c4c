// The storage tool's error and warning texts, each written once, beside the
// help texts: the words after "Error: " or "Warn: ", which Error() and Warn()
// put in front. A text with values is a function of them. One section per
// folder of the tool: add a text to the section of the code that uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace orvex::storagetool::command::texts {

// The printed line of an error text, of a warning text.
inline std::string Error(std::string_view text) { return fmt::format("Error: {}", text); }
inline std::string Warn(std::string_view text) { return fmt::format("Warn: {}", text); }

// ---------------------------------------------------------------------------
// Shared by several commands

inline constexpr std::string_view kInvalidArgs = "Invalid args, please refer to help doc";
inline std::string InvalidEncodingType(std::string_view value) {
  return fmt::format("Invalid encoding-type [{}], possible values are: [url]", value);
}

// ---------------------------------------------------------------------------
// listing

inline constexpr std::string_view kKeyNotSpecified = "The key is not specified";
inline std::string CatTooLarge(int64_t size) {
  return fmt::format("The file size [{}] is too large, the supported maximum size is 10MB", size);
}
inline std::string ReadContentFailed(std::string_view reason) { return fmt::format("Read content error, err:{}", reason); }

// (end of listing)

// ---------------------------------------------------------------------------
// tool

// (end of tool)

// ---------------------------------------------------------------------------
// bucket

// (end of bucket)

// ---------------------------------------------------------------------------
// batch

// (end of batch)

// ---------------------------------------------------------------------------
// share

// (end of share)

// ---------------------------------------------------------------------------
// transfers

inline constexpr std::string_view kMissingCloudUrl = "Missing a valid cloud_url";
inline constexpr std::string_view kOneCheckOnly =
    "Invalid options, must provide only one of [vlength|vmd5|vetag|vdownload]";
inline constexpr std::string_view kSourceKeyEmpty = "The source object key is empty!";
inline constexpr std::string_view kObjectKeyEmpty = "The object key is empty!";
inline constexpr std::string_view kSameUrls = "The source url and the destination url are same!";
inline constexpr std::string_view kNestedUrls = "The source url and the destination url are nested";
inline constexpr std::string_view kNestedCloudUrls = "The source cloud_url and the destination cloud_url are nested";
inline constexpr std::string_view kMustPassRToUploadFolder = "Must pass -r to upload folder!";
inline constexpr std::string_view kMustPassRToMoveFolder = "Must pass -r to move folder!";
inline constexpr std::string_view kUploadFolderIsArchiveDir =
    "The folder to be uploaded and the archive dir are same!";
inline std::string CannotDownloadFromEmptyFolder(std::string_view url) {
  return fmt::format("Cannot download from [{}], the url contains empty folder", url);
}
inline std::string MaxCopyJobs(int most) { return fmt::format("The max jobs for copy is {}", most); }
inline std::string MaxCopyParallel(int most) { return fmt::format("The max parallel for copy is {}", most); }
inline std::string MaxMoveJobs(int most) { return fmt::format("The max jobs for move is {}", most); }
inline std::string MaxMoveParallel(int most) { return fmt::format("The max parallel for move is {}", most); }
inline std::string UploadListUnreadable(std::string_view destination, std::string_view list, std::string_view reason) {
  return fmt::format("Cannot upload to [{}], get upload file list from [{}] encountering error, [{}].", destination,
                     list, reason);
}
inline std::string InvalidMsm(int msm) { return fmt::format("Invalid msm [{}], possible values are:[1|2]", msm); }
inline std::string CannotDownloadKey(std::string_view key, std::string_view bucket) {
  return fmt::format("Cannot download the specified key [{}] in the bucket [{}]", key, bucket);
}
inline std::string CannotDownloadToFolder(std::string_view folder, std::string_view end) {
  return fmt::format("Cannot download to the folder [{}] due to a file with the same name exits{}", folder, end);
}
inline std::string NoFailedRecordFile(std::string_view taskId) {
  return fmt::format("Cannot find any failed-record file for task id [{}]!", taskId);
}
inline std::string MoveNeedsCloudUrls(std::string_view source, std::string_view destination) {
  return fmt::format("The source url [{}] or the destination url [{}] is not the valid cloud_url!", source,
                     destination);
}
inline std::string SameMoveUrls(std::string_view source, std::string_view destination) {
  return fmt::format("The source url [{}] and the destination url [{}] are same!", source, destination);
}
inline std::string MoveOntoItself(std::string_view source, std::string_view destination) {
  return fmt::format("The source url [{}] and the destination url [{}] are the same object!", source, destination);
}
inline constexpr std::string_view kDeleteOnlyOnUpload = "--delete is only supported in upload mode";
inline constexpr std::string_view kDeleteNeedsUpdate = "--delete must be used together with -u (--update)";
inline constexpr std::string_view kDeleteNeedsRecursive = "--delete must be used together with -r to upload folder";
inline constexpr std::string_view kDeleteSourceEmpty = "source is empty, --delete is not allowed";
inline constexpr std::string_view kDeleteNothingUploaded = "no files matched for upload, --delete is not allowed";
inline std::string DeleteSourceUnreadable(std::string_view source) {
  return fmt::format("cannot open source directory: {}", source);
}
inline std::string DeleteCountFailed(std::string_view reason) {
  return fmt::format("failed to count local files: {}", reason);
}
inline std::string DeleteOverMaxSyncNumbers(int64_t most, int64_t count) {
  return fmt::format("over max sync numbers {}. Local file count: {}", most, count);
}
inline std::string DeleteScanFailed(std::string_view reason) {
  return fmt::format("failed to scan VLT objects: {}", reason);
}
inline std::string DeleteDiskSpace(int64_t neededMb, int64_t freeMb) {
  return fmt::format("Insufficient disk space, need {} MB, have {} MB", neededMb, freeMb);
}

// (end of transfers)

// ---------------------------------------------------------------------------
// command

inline constexpr std::string_view kSetKeysAndEndpoint = "Please set ak, sk and endpoint in the configuration file!";
inline std::string NoSuchCommand(std::string_view word) {
  return fmt::format("No such command: \"{}\", please try \"help\" for more information!", word);
}

inline std::string InvalidPayer(std::string_view value) {
  return fmt::format("Invalid payer [{}], possible values are:[requester]", value);
}

// The plan of a transfer run.
inline std::string PartSizeNotWellFormed(std::string_view typed) {
  return fmt::format("The part size [{}] is not well-formed", typed);
}
inline std::string DefaultPartSizeBelowZero(std::string_view configured) {
  return fmt::format("The default part size [{}] is in config file is less than 0", configured);
}
inline std::string ArchiveDirNotValid(std::string_view reason) {
  return fmt::format("The archive dir is not valid, {}", reason);
}

// (end of command)

// ---------------------------------------------------------------------------
// assist

// (end of assist)

// ---------------------------------------------------------------------------
// transfer engine

// (end of transfer engine)

}  // namespace orvex::storagetool::command::texts
