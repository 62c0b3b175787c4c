/*
 * Reads, replaces or removes a bucket's tags through three steps that the constructor plugs into
 * ApiCommand. The base class picks the step and prints its outcome, while the step itself sends
 * the request and logs a failure. The only state kept here is the list of -tag options, which the
 * put step turns into tags.
 */
#include "storagetool/listing/bucket_tagging_command.h"

#include <fmt/format.h>

#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/listing/api_command.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/tag_option.h"

namespace orvex::storagetool::listing {
namespace {

using command::Level;
using command::printLine;

// Writes to the tool log only. The user sees the failure through the StepError that the step
// returns next, so each failing branch needs both.
void logFailure(std::string_view step, const std::string& bucket, const std::string& error) {
  command::doLog(Level::ERROR, fmt::format("{} tagging failed for bucket [{}], error: [{}]", step, bucket, error));
}

class BucketTaggingCommand : public ApiCommand {
 public:
  BucketTaggingCommand() : ApiCommand("bucket-tagging", "set, get, or delete the tagging of a bucket") {
    // A list flag: -tag may be repeated, and each use adds one entry to the slice.
    defineWrapFunc = [this](command::FlagSet& f) { f.Strings(&tagStrSlice_, "tag", ""); };
    // Without this, the tags of one run would still be in the slice when the same command object
    // ran again.
    resetCommandParam = [this] { tagStrSlice_.clear(); };
    helpWrapFunc = [this] {
      printHelpHead("vltutil bucket-tagging vlt://bucket -method=xxx [-tag=xxx] [-config=xxx]");
      command::printHelpEntry(helpPrinter(), "-method", "the method of http, get or put or delete");
      command::printHelpEntry(helpPrinter(), "-tag=xxx", "the tags of the bucket, eg: -tag key1=value1 -tag key2=value2");
      printHelpTail();
    };
    getWrapFunc = [this](const std::string& bucket) -> StepResult {
      auto r = command::vltClient()->GetBucketTagging(bucket, payerOptions());
      if (!r) {
        logFailure("get", bucket, r.error().Message());
        return std::unexpected(stepError(r.error()));
      }
      // A bucket without tags gets no table header, just the summary line below with a count of 0.
      if (!r->Tags.empty()) {
        printLine(fmt::format("{:<25}{:<20}{:<25}", "Index", "Tag Key", "Tag Value"));
        for (size_t i = 0; i < r->Tags.size(); ++i) {
          // The widths are minimums and nothing is cut. Index 0 fills 25 columns and key1 fills
          // 20, so the value starts in column 46; a longer key pushes it to the right.
          printLine(fmt::format("{:<25}{:<20}{:<25}", i, r->Tags[i].Key, r->Tags[i].Value));
          printLine("");
        }
      }
      return fmt::format("Get tagging succeed for bucket [{}], requestId is [{}], count is [{}]", bucket, r->RequestId,
                         r->Tags.size());
    };
    setWrapFunc = [this](const std::string& bucket) -> StepResult {
      // The options are checked before a client is asked for, so a malformed -tag ends the step
      // with no request sent. That error has no service part and is printed as plain text.
      auto tags = checkVltTaggingParamter(tagStrSlice_);
      if (!tags) {
        logFailure("put", bucket, tags.error().Error());
        return std::unexpected(stepError(tags.error().Error()));
      }
      vltclient::SetBucketTaggingInput input;
      input.Bucket = bucket;
      // The parsed tags are moved out, so `tags` must not be read after this line.
      input.Tags = std::move(*tags);
      auto r = command::vltClient()->SetBucketTagging(&input, payerOptions());
      if (!r) {
        logFailure("put", bucket, r.error().Message());
        return std::unexpected(stepError(r.error()));
      }
      return fmt::format("Put tagging succeed for bucket [{}], requestId is [{}]", bucket, r->RequestId);
    };
    deleteWrapFunc = [this](const std::string& bucket) -> StepResult {
      auto r = command::vltClient()->DeleteBucketTagging(bucket, payerOptions());
      if (!r) {
        logFailure("delete", bucket, r.error().Message());
        return std::unexpected(stepError(r.error()));
      }
      return fmt::format("Delete tagging succeed for bucket [{}], requestId is [{}]", bucket, r->RequestId);
    };
  }

 private:
  std::vector<std::string> tagStrSlice_;
};

}  // namespace

std::shared_ptr<command::Command> initbucketTaggingCommand() { return std::make_shared<BucketTaggingCommand>(); }

}  // namespace orvex::storagetool::listing
