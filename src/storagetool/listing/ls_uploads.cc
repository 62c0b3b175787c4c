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

// Printable ASCII and white space: its display width is its length.
bool plainText(std::string_view s) {
  for (unsigned char c : s) {
    if (!((c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\r' || c == '\f')) return false;
  }
  return true;
}

}  // namespace

common::Result<> LsCommand::listMultipartUploadsNew(const std::string& bucket, const std::string& prefix) {
  vltclient::ListMultipartUploadsInput input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.KeyMarker = marker_;
  input.UploadIdMarker = uploadIdMarker_;
  if (dir_) {
    input.Delimiter = "/";
    if (!input.Prefix.empty() && !input.Prefix.ends_with('/')) input.Prefix += '/';
  }
  std::vector<std::string> folders;
  std::vector<vltclient::Upload> uploads;
  std::string nextKeyMarker, nextUploadIdMarker;
  std::atomic<int64_t> counter{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&counter] { return fmt::format("Listing multipart uploads [{}]", counter.load()); };
  hint.Start();
  std::optional<vltclient::Error> failure;
  int64_t remaining = limit_;
  while (true) {
    const PageLimit page = handleListLimit(remaining, false);
    remaining = page.remaining;
    input.MaxUploads = page.maxKeys;
    auto reply = command::vltClient()->ListMultipartUploads(&input, payerOptions());
    if (!reply) {
      failure = reply.error();
      break;
    }
    counter += static_cast<int64_t>(reply->Uploads.size() + reply->CommonPrefixes.size());
    folders.insert(folders.end(), reply->CommonPrefixes.begin(), reply->CommonPrefixes.end());
    for (const auto& u : reply->Uploads) {
      if (u.Key.ends_with('/')) folders.push_back(u.Key);
    }
    for (const auto& u : reply->Uploads) {
      if (!u.Key.ends_with('/')) uploads.push_back(u);
    }
    if (!reply->IsTruncated) break;
    if (page.lastAllowed) {
      nextKeyMarker = reply->NextKeyMarker;
      nextUploadIdMarker = reply->NextUploadIdMarker;
      break;
    }
    if (reply->NextKeyMarker == input.KeyMarker && reply->NextUploadIdMarker == input.UploadIdMarker) {
      failure = vltclient::Error::Client(fmt::format("the listing of bucket [{}] did not move on after key marker [{}]",
                                                     bucket, input.KeyMarker));
      break;
    }
    input.KeyMarker = reply->NextKeyMarker;
    input.UploadIdMarker = reply->NextUploadIdMarker;
  }
  hint.End();
  if (failure) {
    command::printError(*failure);
    return assist::FailNamed(assist::kUncompeletedError);
  }
  if (!folders.empty()) {
    printLine("Folder list:");
    for (const auto& f : folders) printLine(fmt::format("vlt://{}/{}", bucket, f));
    printLine("");
  }
  if (!uploads.empty()) {
    printLine("Upload list:");
    if (short_) {
      for (const auto& u : uploads) printLine(fmt::format("vlt://{}/{} {}", bucket, u.Key, u.UploadId));
      printLine("");
    } else if (!format_.empty()) {
      printLine(fmt::format("{:<25}{:<15}{:<40}{:<50}", "Initiated", "StorageClass", "UploadId", "Key"));
      for (const auto& u : uploads) {
        printLine(fmt::format("{:<25}{:<15}{:<40}{:<50}", ListingTime(u.Initiated), command::StorageClassWord(u.StorageClass),
                              u.UploadId, fmt::format("vlt://{}/{}", bucket, u.Key)));
        printLine("");
      }
    } else {
      printLine(fmt::format("{:<50}{:<30}{:<20}{:<20}", "Key", "Initiated", "StorageClass", "UploadId"));
      for (const auto& u : uploads) {
        const std::string url = fmt::format("vlt://{}/{}", bucket, u.Key);
        const bool fits = url.size() < 50 && plainText(url);
        if (!fits) printLine(url);
        printLine(fmt::format("{:<50}{:<30}{:<20}{:<20}", fits ? url : "", ListingTime(u.Initiated),
                              command::StorageClassWord(u.StorageClass), u.UploadId));
        printLine("");
      }
    }
  }
  if (!nextKeyMarker.empty() || !nextUploadIdMarker.empty()) {
    printLine(fmt::format("Next keyMarker: {}", nextKeyMarker));
    printLine(fmt::format("Next uploadIdMarker: {}", nextUploadIdMarker));
  }
  printLine(fmt::format("Folder number: {}", folders.size()));
  printLine(fmt::format("Upload number: {}", uploads.size()));
  return {};
}

}  // namespace orvex::storagetool::listing
