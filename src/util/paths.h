// The command and product names of the run and the client's folders: the
// configuration folder "~/.<CliName>" with its files, the log folder, the
// metadata folder (online cache or offline metadata) and the per-service
// metadata file paths.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::util {

// Process-wide names and paths, set once per run at start-up
// (SetCliNameAndDefaultPath); MetadataDirPath and TemplateDirPath are set
// again whenever the configuration is applied (SetMetadataPath).
inline std::string CliName = "orvex";        // command name of the edition
inline std::string ProductName = "Parvex";   // product name of the edition
inline std::string ConfigDirPath;            // <home>/.<CliName>
inline std::string LogDirPath;               // ConfigDirPath/log
inline std::string CipherFilePath;           // ConfigDirPath/cipher.json
inline std::string ConfigFilePath;           // ConfigDirPath/config.json
inline std::string RootDirPath;              // ConfigDirPath/root
inline std::string MetadataDirPath;          // ConfigDirPath/metaOrigin or metaRepo
inline std::string TemplateDirPath;          // MetadataDirPath/template

// Joins the non-empty parts with "/" and cleans the result (no doubled
// separators, no "." segments, ".." resolved lexically, no trailing "/").
std::string JoinPath(std::initializer_list<std::string_view> parts);
// Lexically cleaned path; "" becomes ".".
std::string CleanPath(std::string_view path);

// CliName and ProductName from the edition tables ("orvex" and "Parvex" when
// the build's edition has no row).
void SetCliName();

// SetCliName, then SetDefaultPath.
common::Result<> SetCliNameAndDefaultPath();

// Sets ConfigDirPath and LogDirPath from the home folder, creates both when
// missing (failures are silent: later writes report them) and sets
// CipherFilePath, ConfigFilePath and RootDirPath. Without a home folder:
// GET_CURRENT_USER_HOME_ERROR with the cause, tagged "[CLI_ERROR]", and no
// path is set. A configuration, key-store or log folder that is not the
// user's own and closed to others gives the CheckPrivateFolder error, the
// log folder then not made.
common::Result<> SetDefaultPath();

// The home folder, from HOME. A missing or empty HOME is an error (plain,
// its text the cause).
common::Result<std::string> GetHomePath();

// MetadataDirPath from the exact text "true" ("metaOrigin", anything else
// "metaRepo"), TemplateDirPath below it; creates both, failures ignored.
void SetMetadataPath(std::string_view offline);

// TemplateDirPath joined with the service name in lower case.
std::string GetServicePath(std::string_view service);
// GetServicePath(service) joined with `file`.
std::string GetFullFileName(std::string_view service, std::string_view file);

// Metadata file paths; DocLanguage exactly "en-us" picks the English file.
// `origin` asks for the unpacked offline file ("*_origin_*.json").
std::string GetServicesMetaPath(bool origin);
std::string GetEndpointsMetaPath(std::string_view service, bool origin);
std::string GetOperationsMetaPath(std::string_view service, bool origin);

// Whether dir/name is a file, or a folder holding a file at any depth. A
// look-up failure other than absence, or a folder that cannot be listed,
// counts as yes; a missing entry or a tree of empty folders is no.
bool IsAnyFileExistInDir(std::string_view dir, std::string_view name);

}  // namespace orvex::util
