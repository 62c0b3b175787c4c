#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/listing_output.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/ls_command.h"

namespace orvex::storagetool::listing {
namespace {

using command::ListingTime;
using command::printLine;

std::string url(const std::string& bucket, const std::string& key) { return fmt::format("vlt://{}/{}", bucket, key); }

struct Versions {
  std::vector<std::string> folders;
  std::vector<vltclient::Version> versions;
  std::vector<vltclient::DeleteMarker> markers;
  int64_t total = 0;
  std::string nextKeyMarker, nextVersionIdMarker;
};

void printUrls(std::string_view heading, const std::string& bucket, const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  printLine(heading);
  for (const auto& k : keys) printLine(url(bucket, k));
  printLine("");
}

template <class T>
std::vector<std::string> keysOf(const std::vector<T>& items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const auto& i : items) out.push_back(i.Key);
  return out;
}

}  // namespace

common::Result<> LsCommand::listVersionsNew(const std::string& bucket, const std::string& prefix) {
  vltclient::ListVersionsInput input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.KeyMarker = marker_;
  input.VersionIdMarker = versionIdMarker_;
  if (encodingType_ == "url") input.EncodingType = "url";
  if (dir_) {
    input.Delimiter = "/";
    if (!input.Prefix.empty() && !input.Prefix.ends_with('/')) input.Prefix += '/';
  }
  Versions got;
  std::atomic<int64_t> counter{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&counter] {
    const int64_t n = counter.load();
    return fmt::format("Listing versioning objects {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();
  std::optional<vltclient::Error> failure;
  int64_t remaining = limit_;
  while (true) {
    const PageLimit page = handleListLimit(remaining, du_);
    remaining = page.remaining;
    input.MaxKeys = page.maxKeys;
    auto reply = command::vltClient()->ListVersions(&input, payerOptions());
    if (!reply) {
      failure = reply.error();
      break;
    }
    counter += static_cast<int64_t>(reply->Versions.size() + reply->DeleteMarkers.size() + reply->CommonPrefixes.size());
    if (du_) {
      for (const auto& v : reply->Versions) got.total += v.Size;
    } else {
      got.folders.insert(got.folders.end(), reply->CommonPrefixes.begin(), reply->CommonPrefixes.end());
      for (const auto& v : reply->Versions) {
        if (v.Key.ends_with('/')) got.folders.push_back(v.Key);
      }
      for (const auto& v : reply->Versions) {
        if (!v.Key.ends_with('/')) got.versions.push_back(v);
      }
      got.markers.insert(got.markers.end(), reply->DeleteMarkers.begin(), reply->DeleteMarkers.end());
    }
    if (!reply->IsTruncated) break;
    if (page.lastAllowed) {
      got.nextKeyMarker = reply->NextKeyMarker;
      got.nextVersionIdMarker = reply->NextVersionIdMarker;
      break;
    }
    if (reply->NextKeyMarker == input.KeyMarker && reply->NextVersionIdMarker == input.VersionIdMarker) {
      failure = vltclient::Error::Client(fmt::format("the listing of bucket [{}] did not move on after key marker [{}]",
                                                     bucket, input.KeyMarker));
      break;
    }
    input.KeyMarker = reply->NextKeyMarker;
    input.VersionIdMarker = reply->NextVersionIdMarker;
  }
  hint.End();
  if (failure) {
    command::printError(*failure);
    return assist::FailNamed(assist::kUncompeletedError);
  }
  if (du_) {
    command::printResultWithDu(got.total, prefix, bytesFormat_);
    return {};
  }
  int64_t total = 0;
  if (short_) {
    printUrls("Folder list:", bucket, got.folders);
    printUrls("Versioning Object list:", bucket, keysOf(got.versions));
    printUrls("DeleteMarker list:", bucket, keysOf(got.markers));
    for (const auto& v : got.versions) total += v.Size;
  } else {
    printUrls("Folder list:", bucket, got.folders);
    if (!got.versions.empty()) {
      printLine("Versioning Object list:");
      if (!format_.empty()) {
        printLine(fmt::format("{:<25}{:<20}{:<15}{:<45}{:<35}{:<20}", "LastModified", "Size", "StorageClass", "ETag",
                              "VersionId", "Key"));
      } else {
        printLine(fmt::format("{:<30}{:<40}{:<30}{:<10}{:<20}{:<20}", "Key", "VersionId", "LastModified", "Size",
                              "StorageClass", "ETag"));
      }
      for (const auto& v : got.versions) {
        const std::string size = command::normalizeBytesByBytesFormat(bytesFormat_, v.Size);
        const std::string sc = command::StorageClassWord(v.StorageClass);
        if (!format_.empty()) {
          printLine(fmt::format("{:<25}{:<20}{:<15}{:<45}{:<35}{:<20}", ListingTime(v.LastModified), size, sc, v.ETag,
                                v.VersionId, url(bucket, v.Key)));
        } else {
          printLine(url(bucket, v.Key));
          const bool wide = size.size() >= 10;
          if (wide) printLine(fmt::format("{:<100}{}", "", size));
          printLine(fmt::format("{:<30}{:<40}{:<30}{:<10}{:<20}{:<20}", "", v.VersionId, ListingTime(v.LastModified),
                                wide ? "" : size, sc, v.ETag));
        }
        printLine("");
        total += v.Size;
      }
    }
    if (!got.markers.empty()) {
      printLine("DeleteMarker list:");
      if (!format_.empty()) {
        printLine(fmt::format("{:<25}{:<15}{:<35}{:<20}", "LastModified", "StorageClass", "VersionId", "Key"));
      } else {
        printLine(fmt::format("{:<30}{:<40}{:<30}{:<20}", "Key", "VersionId", "LastModified", "StorageClass"));
      }
      for (const auto& m : got.markers) {
        const std::string sc = command::StorageClassWord(m.StorageClass);
        if (!format_.empty()) {
          printLine(fmt::format("{:<25}{:<15}{:<35}{:<20}", ListingTime(m.LastModified), sc, m.VersionId,
                                url(bucket, m.Key)));
        } else {
          printLine(url(bucket, m.Key));
          printLine(fmt::format("{:<30}{:<40}{:<30}{:<20}", "", m.VersionId, ListingTime(m.LastModified), sc));
        }
        printLine("");
      }
    }
  }
  if (!got.nextKeyMarker.empty() || !got.nextVersionIdMarker.empty()) {
    printLine(fmt::format("Next key marker: {}", got.nextKeyMarker));
    printLine(fmt::format("Next version id marker: {}", got.nextVersionIdMarker));
  } else if (!dir_) {
    printLine(fmt::format("Total size of {} {}", prefix.empty() ? "bucket:" : fmt::format("prefix [{}]:", prefix),
                          command::normalizeBytesByBytesFormat(bytesFormat_, total)));
  }
  printLine(fmt::format("Folder number: {}", got.folders.size()));
  printLine(fmt::format("Versioning file number: {}", got.versions.size()));
  printLine(fmt::format("DeleteMarker number: {}", got.markers.size()));
  return {};
}

}  // namespace orvex::storagetool::listing
