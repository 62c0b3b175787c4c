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

// (end of assist)

// ---------------------------------------------------------------------------
// transfer engine

// (end of transfer engine)

}  // namespace orvex::storagetool::command::texts
