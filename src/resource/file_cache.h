// One metadata cache file: its kind (which sets its lifetime), its path and
// the record it is read into or written from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "resource/metadata_records.h"

namespace orvex::resource {

// The kind of a cache file, as a text.
using CacheType = std::string;
inline constexpr std::string_view FC_SERVICES = "FC_SERVICES";    // 86400 s
inline constexpr std::string_view FC_OPERATION = "FC_OPERATION";  // 86400 s
inline constexpr std::string_view FC_ENDPOINT = "FC_ENDPOINT";    // 86400 s
inline constexpr std::string_view FC_PARAMS = "FC_PARAMS";        // never expires

// The lifetime of a kind in seconds; false for an unknown kind.
bool cacheTimeToLive(std::string_view kind, std::int64_t& seconds);

struct FileCache {
  CacheType Kind;
  std::string FileName;     // full path
  CliData* Data = nullptr;  // the record to fill or to write; not owned
  bool Valid = false;       // set by Load; a writer sets it before Write
  std::int64_t UpdateTime = 0;

  // Reads the file whole under the lock (at most 5 MiB) and parses it into
  // Data. Errors: plain READ_METADATA_FILE_ERROR with the path and the cause;
  // they only tell the caller to try the next source.
  common::Result<void> Load();

  // Stamps the record with the current time and replaces the file whole
  // under the lock (mode 0600). Never fails towards the caller: failures and
  // a record that is not Valid are only traced.
  void Write();

  // Older than the kind's lifetime (an age of exactly the lifetime is still
  // fresh); an unknown kind is always expired.
  bool IsExpired() const;
};

// Writes `data` as the operation list (kind "FC_OPERATION") or endpoint list
// ("FC_ENDPOINT") of `service`, creating the service folder; other kinds, and
// a folder that cannot be made, do nothing.
void RefreshLocalCache(std::string_view service, std::string_view kind, CliData& data);

// Writes `services` as the service list at `path`.
void RefreshServiceLocalCache(const std::string& path, const std::vector<ServiceDefinition>& services);

}  // namespace orvex::resource
