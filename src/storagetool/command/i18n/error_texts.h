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
inline std::string InvalidMetadata(std::string_view value) { return fmt::format("Invalid metadata [{}]", value); }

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

// (end of share)

// ---------------------------------------------------------------------------
// transfers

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

// (end of command)

// ---------------------------------------------------------------------------
// assist

// (end of assist)

// ---------------------------------------------------------------------------
// transfer engine

// (end of transfer engine)

}  // namespace orvex::storagetool::command::texts
