#include "storagetool/framework/value_maps.h"

#include <array>
#include <utility>

#include <fmt/format.h>
#include <re2/re2.h>

#include "common/text.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/features/feature_config.h"

namespace orvex::storagetool::framework {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

constexpr std::array<Pair, 5> kStorageClasses = {{{"standard", "STANDARD"},
                                                  {"warm", "WARM"},
                                                  {"cold", "COLD"},
                                                  {"deep-archive", "DEEP_ARCHIVE"},
                                                  {"intelligent-tiering", "INTELLIGENT_TIERING"}}};
constexpr std::array<Pair, 3> kS3StorageClasses = {{{"warm", "STANDARD_IA"}, {"cold", "GLACIER"},
                                                    {"deep-archive", "DEEP_ARCHIVE"}}};

template <size_t N>
std::optional<std::string> Lookup(const std::array<Pair, N>& table, std::string_view typed) {
  for (const auto& [k, v] : table) {
    if (k == typed) return std::string(v);
  }
  return std::nullopt;
}

template <size_t N>
std::optional<std::string> LookupOrSay(const std::array<Pair, N>& table, std::string_view typed,
                                       const std::string& message) {
  if (typed.empty()) return std::string();
  if (auto v = Lookup(table, typed)) return v;
  printLine(message);
  return std::nullopt;
}

constexpr std::array<Pair, 3> kBucketAcl = {{{"private", "private"},
                                             {"public-read", "public-read"},
                                             {"public-read-write", "public-read-write"}}};
constexpr std::array<Pair, 4> kObjectAcl = {{{"private", "private"},
                                             {"public-read", "public-read"},
                                             {"public-read-write", "public-read-write"},
                                             {"bucket-owner-full-control", "bucket-owner-full-control"}}};

}  // namespace

std::optional<std::string> getBucketAclType(std::string_view t) {
  return LookupOrSay(kBucketAcl, t,
                     fmt::format("Error: Invalid acl [{}], possible values are:[private|public-read|public-read-write]", t));
}

std::optional<std::string> getObjectAclType(std::string_view t) {
  return LookupOrSay(kObjectAcl, t,
                     fmt::format("Error: Invalid acl [{}], possible values are:[private|public-read|public-read-write|"
                                 "bucket-owner-full-control]",
                                 t));
}

std::optional<std::string> getStorageClassType(std::string_view t) {
  return LookupOrSay(kStorageClasses, t,
                     fmt::format("Error: Invalid sc [{}], possible values are:[{}]", t, getDefaultStorageClassTypeString()));
}

std::optional<std::string> getAvailableZoneType(std::string_view t) {
  static constexpr std::array<Pair, 1> kZones = {{{"multi-az", "3az"}}};
  return LookupOrSay(kZones, t, fmt::format("Error: Invalid az [{}], possible values are:[multi-az]", t));
}

common::Result<std::string> RequestPayerOf(std::string_view t) {
  static constexpr std::array<Pair, 1> kPayers = {{{"requester", "requester"}}};
  if (t.empty()) return std::string();
  if (auto v = Lookup(kPayers, t)) return *v;
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidPayer(t)));
}

std::optional<std::string> getRequestPayerType(std::string_view t) {
  auto payer = RequestPayerOf(t);
  if (!payer) {
    ProcessConsole().failure(payer.error());
    return std::nullopt;
  }
  return *payer;
}

std::optional<std::string> getMethod(std::string_view t) {
  static constexpr std::array<Pair, 3> kMethods = {{{"put", "put"}, {"get", "get"}, {"delete", "delete"}}};
  if (t.empty()) return std::nullopt;
  if (auto v = Lookup(kMethods, t)) return v;
  printLine(fmt::format("Error: Invalid method [{}], possible values are: [put|get|delete]", t));
  return std::nullopt;
}

std::string getDefaultStorageClassTypeString() {
  auto config = features::Current();
  auto it = config->GlobalFeatures.find("storageClass");
  if (it != config->GlobalFeatures.end() && it->second.Enabled && it->second.Supports) {
    return common::Join(*it->second.Supports, "|");
  }
  return "standard|warm|cold";
}

std::string StorageClassWord(std::string_view value) {
  for (const auto& [word, v] : kStorageClasses) {
    if (v == value) return std::string(word);
  }
  for (const auto& [word, v] : kS3StorageClasses) {
    if (v == value) return std::string(word);
  }
  return "standard";
}

std::string normalizeBytes(int64_t n) { return assist::ShownBytes(n, ConfigIsTrue("humanReadableFormat")); }

std::string normalizeBytesByBytesFormat(std::string_view format, int64_t n) {
  return ShownBytesByFormat(format, n, ConfigIsTrue("humanReadableFormat"));
}

std::string ShownBytesByFormat(std::string_view format, int64_t n, bool humanReadableFormat) {
  return assist::ShownBytes(n, format.empty() ? humanReadableFormat : format != "raw");
}

bool checkEmptyFolder(std::string_view bucket, std::string_view key, int mode) {
  return checkEmptyFolder(bucket, key, mode, ConfigIsTrue("skipCheckEmptyFolder"));
}

bool checkEmptyFolder(std::string_view bucket, std::string_view key, int mode, bool skip) {
  if (skip || mode == 0 || mode == 2) return false;
  static const re2::RE2 blankSegment("/\\s*/");
  const std::string path = bucket.empty() ? std::string(key) : fmt::format("{}/{}", bucket, key);
  return re2::RE2::PartialMatch(path, blankSegment);
}

bool isVltFolder(std::string_view key) { return key.ends_with('/'); }

}  // namespace orvex::storagetool::framework
