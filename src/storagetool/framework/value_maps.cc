/*
 * Translates between the words typed for options and the values used for them, and holds small
 * rules for showing sizes and checking keys. The functions ending in Of search a fixed table: an
 * empty word gives an empty value and an unknown one an InvalidArgs error. StorageClassWord
 * searches the storage class tables the other way, from value to word. The feature configuration
 * affects only the text of the storage class refusal.
 */
#include "storagetool/framework/value_maps.h"

#include <array>
#include <utility>

#include <fmt/format.h>
#include <re2/re2.h>

#include "common/text.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/assist/exit_codes.h"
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
// Read only by StorageClassWord, so these values are recognised but cannot be typed.
constexpr std::array<Pair, 3> kS3StorageClasses = {{{"warm", "STANDARD_IA"}, {"cold", "GLACIER"},
                                                    {"deep-archive", "DEEP_ARCHIVE"}}};

template <size_t N>
std::optional<std::string> Lookup(const std::array<Pair, N>& table, std::string_view typed) {
  for (const auto& [k, v] : table) {
    // The match is exact and case-sensitive: "warm" is found, "Warm" is not.
    if (k == typed) return std::string(v);
  }
  return std::nullopt;
}

// An empty input is the empty value; an unknown one is refused with `refusal`.
template <size_t N>
common::Result<std::string> LookupOrRefuse(const std::array<Pair, N>& table, std::string_view typed,
                                           const std::string& refusal) {
  // Must come before the search: no table has an empty word, so an option left empty would
  // otherwise be refused.
  if (typed.empty()) return std::string();
  if (auto v = Lookup(table, typed)) return *v;
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(refusal));
}

constexpr std::array<Pair, 3> kBucketAcl = {{{"private", "private"},
                                             {"public-read", "public-read"},
                                             {"public-read-write", "public-read-write"}}};
constexpr std::array<Pair, 4> kObjectAcl = {{{"private", "private"},
                                             {"public-read", "public-read"},
                                             {"public-read-write", "public-read-write"},
                                             {"bucket-owner-full-control", "bucket-owner-full-control"}}};

}  // namespace

common::Result<std::string> BucketAclOf(std::string_view t) {
  return LookupOrRefuse(kBucketAcl, t, texts::InvalidBucketAcl(t));
}

common::Result<std::string> ObjectAclOf(std::string_view t) {
  return LookupOrRefuse(kObjectAcl, t, texts::InvalidObjectAcl(t));
}

common::Result<std::string> StorageClassOf(std::string_view t) {
  // The refusal text is an argument and so is built on each call, valid word or not, which means
  // the feature configuration is read each time.
  return LookupOrRefuse(kStorageClasses, t, texts::InvalidStorageClass(t, getDefaultStorageClassTypeString()));
}

common::Result<std::string> AvailableZoneOf(std::string_view t) {
  // The typed word and the value differ here: "multi-az" becomes "3az".
  static constexpr std::array<Pair, 1> kZones = {{{"multi-az", "3az"}}};
  return LookupOrRefuse(kZones, t, texts::InvalidAvailableZone(t));
}

common::Result<std::string> RequestPayerOf(std::string_view t) {
  static constexpr std::array<Pair, 1> kPayers = {{{"requester", "requester"}}};
  if (t.empty()) return std::string();
  if (auto v = Lookup(kPayers, t)) return *v;
  return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidPayer(t)));
}

common::Result<std::string> MethodOf(std::string_view t) {
  static constexpr std::array<Pair, 3> kMethods = {{{"put", "put"}, {"get", "get"}, {"delete", "delete"}}};
  return LookupOrRefuse(kMethods, t, texts::InvalidMethod(t));
}

std::string getDefaultStorageClassTypeString() {
  auto config = features::Current();
  auto it = config->GlobalFeatures.find("storageClass");
  // `Supports` is tested before it is dereferenced below. A feature that is absent, disabled or
  // without a list falls through to the fixed text. Either way the words are only shown; what
  // StorageClassOf accepts is set by kStorageClasses.
  if (it != config->GlobalFeatures.end() && it->second.Enabled && it->second.Supports) {
    return common::Join(*it->second.Supports, "|");
  }
  return "standard|warm|cold";
}

std::string StorageClassWord(std::string_view value) {
  for (const auto& [word, v] : kStorageClasses) {
    if (v == value) return std::string(word);
  }
  // Reached only by values the first table lacks: "STANDARD_IA" gives "warm" and "GLACIER" gives
  // "cold", while "DEEP_ARCHIVE" is already answered above.
  for (const auto& [word, v] : kS3StorageClasses) {
    if (v == value) return std::string(word);
  }
  // An empty or unknown value also gives "standard", so this word does not prove that the value
  // was "STANDARD".
  return "standard";
}

std::string ShownBytesByFormat(std::string_view format, int64_t n, bool humanReadableFormat) {
  // A non-empty `format` overrides the flag: "raw" passes false even when `humanReadableFormat` is
  // true, and any other text passes true.
  return assist::ShownBytes(n, format.empty() ? humanReadableFormat : format != "raw");
}

bool checkEmptyFolder(std::string_view bucket, std::string_view key, int mode, bool skip) {
  if (skip || mode == 0 || mode == 2) return false;
  // Matches two slashes with nothing or only white space between them.
  static const re2::RE2 blankSegment("/\\s*/");
  // The bucket is put in front so that a key's leading slash counts: "b" and "/x" give "b//x",
  // which matches. A single slash at the end does not: "b" and "a/" give "b/a/".
  const std::string path = bucket.empty() ? std::string(key) : fmt::format("{}/{}", bucket, key);
  return re2::RE2::PartialMatch(path, blankSegment);
}

// Decided by the last character alone; an empty key is not a folder.
bool isVltFolder(std::string_view key) { return key.ends_with('/'); }

}  // namespace orvex::storagetool::framework
