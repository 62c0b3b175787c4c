// The storage tool's error and warning texts, each written once, beside the
// help texts: the words after "Error: " or "Warn: ", which Error() and Warn()
// put in front. A text with values is a function of them. One section per
// folder of the tool: add a text to the section of the code that uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace orvex::storagetool::framework::texts {

// The printed line of an error text, of a warning text.
inline std::string Error(std::string_view text) { return fmt::format("Error: {}", text); }
inline std::string Warn(std::string_view text) { return fmt::format("Warn: {}", text); }

// ---------------------------------------------------------------------------
// Shared by several commands

inline constexpr std::string_view kInvalidArgs = "Invalid args, please refer to help doc";
inline std::string InvalidEncodingType(std::string_view value) {
  return fmt::format("Invalid encoding-type [{}], possible values are: [url]", value);
}
// -bf of the listings (ls, stat, share-ls).
inline std::string InvalidBytesFormat(std::string_view value) {
  return fmt::format("Invalid bf [{}], possible values are:[human-readable|raw]", value);
}
// -format of the listings (ls, share-ls).
inline std::string InvalidListingFormat(std::string_view format) {
  return fmt::format("Invalid format [{}], possible values are:[default]", format);
}
inline std::string InvalidMetadata(std::string_view value) { return fmt::format("Invalid metadata [{}]", value); }
// The option values of mb, chattri and the transfers (-acl, -sc, -az) and
// of the tagging commands (-method).
inline std::string InvalidBucketAcl(std::string_view value) {
  return fmt::format("Invalid acl [{}], possible values are:[private|public-read|public-read-write]", value);
}
inline std::string InvalidObjectAcl(std::string_view value) {
  return fmt::format(
      "Invalid acl [{}], possible values are:[private|public-read|public-read-write|bucket-owner-full-control]", value);
}
inline std::string InvalidStorageClass(std::string_view value, std::string_view classes) {
  return fmt::format("Invalid sc [{}], possible values are:[{}]", value, classes);
}
inline std::string InvalidAvailableZone(std::string_view value) {
  return fmt::format("Invalid az [{}], possible values are:[multi-az]", value);
}
inline std::string InvalidMethod(std::string_view value) {
  return fmt::format("Invalid method [{}], possible values are: [put|get|delete]", value);
}

// ---------------------------------------------------------------------------
// listing

inline constexpr std::string_view kKeyNotSpecified = "The key is not specified";
inline std::string CatTooLarge(int64_t size) {
  return fmt::format("The file size [{}] is too large, the supported maximum size is 10MB", size);
}
inline std::string ReadContentFailed(std::string_view reason) { return fmt::format("Read content error, err:{}", reason); }
inline std::string HashOfFolder(std::string_view path) {
  return fmt::format("The file url [{}] is a folder, not a valid file", path);
}
inline std::string InvalidHashType(std::string_view type) {
  return fmt::format("Invalid type [{}], possible values are:[md5|crc64]", type);
}
inline std::string OpenFolderFailed(std::string_view folder) { return fmt::format("open {} failed", folder); }

// (end of listing)

// ---------------------------------------------------------------------------
// tool
// The words of a command that takes none.
inline std::string InvalidArgsOf(std::string_view words) { return fmt::format("Invalid args: [{}]", words); }
inline constexpr std::string_view kExpirationTooShort = "The value of expiration time must greater than 60";
inline constexpr std::string_view kSignNoKey = "No key specified to generate the download url";
inline std::string SignFailed(std::string_view bucket, std::string_view key) {
  return fmt::format("Generate the download url of [vlt://{}/{}] failed", bucket, key);
}

// (end of tool)

// ---------------------------------------------------------------------------
// bucket

// The step texts of the bucket settings commands, printed after "Error: ".
inline constexpr std::string_view kLocalfileNotSet = "localfile should be set";
// lifecycle's and bucketpolicy's spelling.
inline constexpr std::string_view kLocalFileNotSet = "localFile should be set";
inline constexpr std::string_view kCnameNotSpecified = "the cname is not specified";
inline std::string LifecycleRulesAbnormal(std::string_view localfile) {
  return fmt::format("the lifecycle rules format of {} is abnormal", localfile);
}
inline std::string PolicyNotJson(std::string_view bucket, std::string_view reason) {
  return fmt::format("the policy of bucket [{}] is not a JSON document, {}", bucket, reason);
}
inline constexpr std::string_view kPublicAccessBlockFormat =
    "Invalid args, the param can only set like public-access-block-configuration=\"BlockPublicAcls=true|false,"
    "IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\".";
inline std::string PublicAccessBlockNotBool(std::string_view setting) {
  return fmt::format("Invalid args, the value of {} can only set true or false.", setting);
}

// (end of bucket)

// ---------------------------------------------------------------------------
// batch

inline std::string InvalidRestoreDays(int days) { return fmt::format("Invalid d [{}], the range is [1, 30]", days); }
inline std::string InvalidRestoreTier(std::string_view tier) {
  return fmt::format("Invalid t [{}], possible values are [standard|expedited]", tier);
}
inline constexpr std::string_view kChattriOneOf = "Invalid options, must provide only one of [sc|acl|aclXml|meta]";
inline std::string AclXmlMalformed(std::string_view reason) {
  return fmt::format("aclXml is not in well-format, {}", reason);
}
inline constexpr std::string_view kMetaWithDirect =
    "Invalid options, must provide [meta&direct] together and direct value must provide only one of "
    "[REPLACE_NEW|REPLACE]";
inline constexpr std::string_view kRecursiveGetUnsupported = "Unsupported params [-r] when method is Get";
inline constexpr std::string_view kNoLogDirectory = "Cannot find any log directory to be archived";
inline constexpr std::string_view kNoClearMode = "No mode specified!";
inline std::string CheckpointFolderIsFile(std::string_view folder) {
  return fmt::format("The specified checkpoint folder [{}] is a file", folder);
}
inline std::string ClearNotAFolder(std::string_view gerund, std::string_view folder) {
  return fmt::format("Clear checkpoint files for {} failed, [{}] is not a valid folder", gerund, folder);
}
inline std::string NoFoldersToCreate(std::string_view bucket) {
  return fmt::format("No folder(s) specified to create in the bucket [{}]", bucket);
}
inline std::string PatternMalformed(std::string_view kind, std::string_view pattern, std::string_view reason) {
  return fmt::format("The {} pattern [{}] is not well-formed, {}", kind, pattern, reason);
}
inline std::string TimeRangeNotTwo(std::string_view range) {
  return fmt::format("The timeRange pattern [{}] is not well-formed, must be time1-time2", range);
}
inline std::string TimeRangeMalformed(std::string_view range, std::string_view reason) {
  return fmt::format("The timeRange pattern [{}] is not well-formed, {}", range, reason);
}
inline std::string TimeRangeReversed(std::string_view range) {
  return fmt::format("The timeRange pattern [{}] is not well-formed, start time greater than end time.", range);
}

// (end of batch)

// ---------------------------------------------------------------------------
// share

inline constexpr std::string_view kSignatureV4CannotShare =
    "Signature v4 cannot support to create authorization code for sharing";
inline std::string BucketCannotShare(std::string_view bucket) {
  return fmt::format("Bucket [{}] cannot support to create authorization code for sharing", bucket);
}
inline std::string BucketVersionUnknown(std::string_view bucket) {
  return fmt::format(
      "Bucket [{}] cannot support to create authorization code for sharing, due to check vlt version failed", bucket);
}
inline std::string CreateFolderFailed(std::string_view folder, std::string_view reason) {
  return fmt::format("Try to create folder [{}] failed, {}", folder, reason);
}
inline std::string WriteResultFailed(std::string_view path, std::string_view reason) {
  return fmt::format("Try to write result to [{}] failed, {}", path, reason);
}
inline std::string EncryptFailed(std::string_view reason) {
  return fmt::format("Try to encrypt access url failed, {}", reason);
}
inline std::string KeyOutsidePrefix(std::string_view key, std::string_view prefix) {
  return fmt::format("Invalid key [{}], must start with [{}]", key, prefix);
}
inline std::string PrefixOutsidePrefix(std::string_view prefix, std::string_view authorized) {
  return fmt::format("Invalid prefix [{}], must start with [{}]", prefix, authorized);
}
inline constexpr std::string_view kNoKeyForDownload = "No key specified for download, please specify the key parameter";
inline std::string FileWhereFolder(std::string_view folder) {
  return fmt::format("Cannot download to the folder [{}] due to a file with the same name exits", folder);
}
inline std::string InvalidResourceUrl(std::string_view url) { return fmt::format("Invalid resource url [{}]", url); }
inline constexpr std::string_view kInvalidCodeOrAccess = "Invalid authorization code or access code";

inline std::string AccessCodeNotSix(size_t length) {
  return fmt::format("Invalid access code, the length [{}] does not equal to {}", length, 6);
}
inline std::string AccessCodeOutOfRange(size_t length) {
  return fmt::format(
      "Invalid access code, the length [{}] must greater than or equal to {} and less than or equal to {}", length, 8,
      18);
}
inline constexpr std::string_view kV2CodeUnparsed = "Invalid v2 authorization code, can not parse the authorization code\n";
inline std::string SaltFailed(std::string_view reason) {
  return fmt::format("Try to pbkdf2 encrypt access url failed, {}", reason);
}
inline std::string IvFailed(std::string_view reason) {
  return fmt::format("Try to create iv random byte failed, {}", reason);
}
inline std::string CodeNotDecrypted(std::string_view reason) {
  return fmt::format("Invalid authorization code or access code, can not decrypt the authorization code, [{}]",
                     reason);
}
inline std::string CodeNotDecoded(std::string_view reason) {
  return fmt::format("Invalid authorization code or access code, can not decode the authorization code, [{}]",
                     reason);
}
// `reason`: the number parser's, as "parsing \"%s\": invalid syntax".
inline std::string InvalidValidityPeriod(std::string_view period, std::string_view reason) {
  return fmt::format("Invalid validity period [{}], {}", period, reason);
}
inline std::string ValidityPeriodNotPositive(std::string_view period) {
  return fmt::format("Invalid validity period [{}], the value must greater than 0", period);
}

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
inline std::string WalkFolderFailed(std::string_view folder, std::string_view reason) {
  return fmt::format("Walk the folder [{}] failed, {}", folder, reason);
}
inline std::string NoRecordInFile(std::string_view file) {
  return fmt::format("Cannot read any record from the failed-record file [{}]", file);
}
inline constexpr std::string_view kCrrClientNotSetUp = "The cross-region client cannot be set up";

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
// The run's set-up, reports and shell (command/ files of the run itself).
inline constexpr std::string_view kNoTaskToRun = "No task to run";
inline std::string ConfigNotSetCorrectly(std::string_view label) {
  return fmt::format("The config {} is not set correctly!", label);
}
inline std::string WriteConfigFileFailed(std::string_view reason) {
  return fmt::format("Try to write config file failed, {}", reason);
}
// The configuration file's refusals: their message itself starts with
// "Error: ", and printing adds one more, as users have always seen it.
inline std::string ConfigFileNotRegular(std::string_view path) {
  return fmt::format("The specified configuration file url [{}] is not a regular file", path);
}
inline std::string CannotCreateConfigFolder(std::string_view path, std::string_view reason) {
  return fmt::format("Cannot create parent folder for [{}], {}", path, reason);
}
inline std::string ConfigFileIsFolder(std::string_view path) {
  return fmt::format("The specified configuration file url [{}] is a folder, not a file", path);
}

// (end of command)

// ---------------------------------------------------------------------------
// assist

// The shell's answer to a blank line or a bare "vltutil".
inline constexpr std::string_view kInvalidShellInput = "Invalid input, please try again";

// A service error's fields (escaped, vendor words out of the message).
inline std::string ServiceError(int status, std::string_view code, std::string_view message,
                                std::string_view requestId) {
  return fmt::format("Status [{}], error code [{}], error message [{}], request id [{}]", status, code, message,
                     requestId);
}

// (end of assist)

// ---------------------------------------------------------------------------
// transfer engine

// A folder upload whose walk failed; the members it reached went on.
inline std::string ListLocalFolderFailed(std::string_view folder, std::string_view reason) {
  return fmt::format("List local files in local folder [{}] failed, {}", folder, reason);
}

// (end of transfer engine)

}  // namespace orvex::storagetool::framework::texts
