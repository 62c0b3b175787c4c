#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/listing_output.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/listing/ls_command.h"

namespace orvex::storagetool::listing {

common::Result<> LsCommand::listObjectsNew(const std::string& bucket, const std::string& prefix) {
  Collected collected;
  const size_t capacity = limit_ > 0 ? static_cast<size_t>(std::min<int64_t>(limit_, 1000)) : 1000;
  collected.files.reserve(capacity);
  std::atomic<int64_t> counter{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&counter] {
    const int64_t n = counter.load();
    return fmt::format("Listing objects {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();
  auto result = listObjects(bucket, prefix, marker_, limit_, collected, counter);
  hint.End();
  if (!result) {
    command::printError(result.error());
    return assist::FailNamed(assist::kUncompeletedError);
  }
  if (du_) {
    command::printResultWithDu(result->total, prefix, bytesFormat_);
    return {};
  }
  command::ListingView view;
  view.folders = std::move(collected.folders);
  view.objects = std::move(collected.files);
  view.shortForm = short_;
  view.dir = dir_;
  view.format = format_;
  view.bucket = bucket;
  view.prefix = prefix;
  view.nextMarker = result->nextMarker;
  view.bytesFormat = bytesFormat_;
  command::printListObjectsResult(view);
  return {};
}

vltclient::Result<LsCommand::LevelResult> LsCommand::listObjects(const std::string& bucket,
                                                                  const std::string& prefix,
                                                                  const std::string& marker, int64_t limit,
                                                                  Collected& into, std::atomic<int64_t>& counter) {
  vltclient::ListObjectsInput input;
  input.Bucket = bucket;
  input.Prefix = prefix;
  input.Marker = marker;
  if (encodingType_ == "url") input.EncodingType = "url";
  if (dir_) {
    input.Delimiter = "/";
    if (!input.Prefix.empty() && !input.Prefix.ends_with('/')) input.Prefix += '/';
  }
  if (isPosix_) {
    input.Delimiter = "/";
    input.Marker.clear();
  }
  LevelResult out;
  int64_t remaining = limit;
  while (true) {
    const PageLimit page = handleListLimit(remaining, isPosix_ || du_);
    remaining = page.remaining;
    input.MaxKeys = page.maxKeys;
    auto reply = command::vltClient()->ListObjects(&input, payerOptions());
    if (!reply) return std::unexpected(reply.error());
    counter += pageEntryCount(*reply, input.Prefix);
    if (du_) {
      for (const auto& c : reply->Contents) out.total += c.Size;
    } else {
      splitPage(*reply, into);
    }
    if (isPosix_ && !dir_) {
      for (const auto& sub : subFoldersToWalk(*reply, input.Prefix)) {
        auto deeper = listObjects(bucket, sub, "", 0, into, counter);
        if (!deeper) return deeper;
        out.total += deeper->total;
      }
    }
    if (!reply->IsTruncated) return out;
    if (page.lastAllowed) {
      out.nextMarker = reply->NextMarker;
      return out;
    }
    // A page that names no way forward would be asked for again and again.
    if (reply->NextMarker.empty() || reply->NextMarker == input.Marker) {
      return std::unexpected(vltclient::Error::Client(
          fmt::format("the listing of bucket [{}] did not move on after marker [{}]", bucket, input.Marker)));
    }
    input.Marker = reply->NextMarker;
  }
}

}  // namespace orvex::storagetool::listing
