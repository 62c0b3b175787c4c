/*
 * Loads, ages and writes metadata cache files through locked file access. Load reports its errors
 * to the caller, while Write and the two refresh functions only log or return, so failing to save
 * never fails the command that fetched the data. The refresh functions build a short-lived
 * FileCache around data they do not hand over.
 */
#include "resource/file_cache.h"

#include <limits>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::resource {

namespace {

common::CliErrorType readError(const std::string& file, std::string_view cause) {
  return common::CliErrorType{common::GetMessageWithTwoParam("READ_METADATA_FILE_ERROR", file, cause)};
}

}  // namespace

// Lists stay fresh for a day, while parameter data in effect never expires. For an unknown kind
// `seconds` is left untouched and IsExpired reports true.
bool cacheTimeToLive(std::string_view kind, std::int64_t& seconds) {
  if (kind == FC_SERVICES || kind == FC_OPERATION || kind == FC_ENDPOINT) {
    seconds = 86400;
    return true;
  }
  if (kind == FC_PARAMS) {
    seconds = std::numeric_limits<std::int64_t>::max();
    return true;
  }
  return false;
}

common::Result<void> FileCache::Load() {
  auto bytes = util::ReadMetadataFileWithLock(FileName);
  if (!bytes) return common::Fail(readError(FileName, bytes.error().errMessage));
  if (!Data) return common::Fail(readError(FileName, "The metadata file is invalid."));
  auto time = Data->Parse(*bytes);
  if (!time) return common::Fail(readError(FileName, time.error().errMessage));
  UpdateTime = *time;
  // Set last, so a load that fails at any step does not mark the cache valid, and Write refuses to
  // save one that is not.
  Valid = true;
  return {};
}

void FileCache::Write() {
  if (!Valid || !Data) {
    common::CLIDebug("Metadata file cache cannot be loaded. File name: " + FileName);
    return;
  }
  auto bytes = Data->GetBytes();
  if (!bytes) {
    common::CLIDebug("Failed to obtain cached bytes. Cause: " + bytes.error().errMessage);
    return;
  }
  if (auto r = util::WriteFileWithLock(FileName, *bytes); !r) {
    common::CLIDebug(common::GetMessageWithTwoParam("SAVE_METADATA_FILE_ERROR", FileName, r.error().errMessage));
  }
}

bool FileCache::IsExpired() const {
  std::int64_t ttl = 0;
  if (!cacheTimeToLive(Kind, ttl)) return true;
  // In 128 bits: a damaged time stamp must not overflow the age.
  __int128 age = static_cast<__int128>(NowSeconds()) - UpdateTime;
  // An age equal to the limit is still fresh: 86400 seconds passes for a list, 86401 does not.
  return age > ttl;
}

void RefreshLocalCache(std::string_view service, std::string_view kind, CliData& data) {
  std::string file;
  bool english = common::DocLanguage == "en-us";
  if (kind == FC_ENDPOINT) {
    file = english ? "endpoints_en.json" : "endpoints_cn.json";
  } else if (kind == FC_OPERATION) {
    file = english ? "apis_en.json" : "apis_cn.json";
  } else {
    // Other kinds have no file name here and are left unwritten.
    return;
  }
  std::string path = util::GetFullFileName(service, file);
  if (!util::MakeDirIfNotExist({util::GetServicePath(service)})) return;
  // `true` marks the data valid without a Load, which Write requires; `data` is only borrowed for
  // this call.
  FileCache cache{CacheType(kind), path, &data, true, 0};
  cache.Write();
}

void RefreshServiceLocalCache(const std::string& path, const std::vector<ServiceDefinition>& services) {
  ServiceList list;
  list.Items = services;
  FileCache cache{CacheType(FC_SERVICES), path, &list, true, 0};
  cache.Write();
}

}  // namespace orvex::resource
