/*
 * Moves a bucket's policy between the service and a local file or standard output. Each override
 * forwards to a method that sends one request and returns either the closing message or a
 * StepError. Get reformats the JSON before it chooses between console and file, and put needs a
 * file to read from. The file path is held in localfile_, which comes from the base class.
 */
#include "storagetool/listing/bucketpolicy_command.h"

#include <cstdio>

#include <fmt/format.h>

#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/listing/api_command.h"
#include "storagetool/listing/config_files.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/method_file_command.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

class BucketPolicyCommand : public MethodFileCommand {
 public:
  BucketPolicyCommand() : MethodFileCommand("bucketpolicy", false) {
    // Set after the base constructor has run, so this page replaces any help assigned there.
    help = [this] { printHelpPage(); };
  }

 private:
  StepResult getStep(const std::string& bucket) override { return getBucketPolicyNew(bucket); }
  StepResult putStep(const std::string& bucket) override { return putBucketPolicyNew(bucket); }
  StepResult deleteStep(const std::string& bucket) override { return deleteBucketPolicyNew(bucket); }
  // The two overloads keep the kinds of failure apart: a service error travels whole inside the
  // StepError, while a local problem carries text alone. printStepError chooses its output by that
  // difference.
  static std::unexpected<StepError> failed(const vltclient::Error& e) { return std::unexpected(stepError(e)); }
  static std::unexpected<StepError> failed(std::string text) { return std::unexpected(stepError(std::move(text))); }

  StepResult getBucketPolicyNew(const std::string& bucket) {
    auto reply = command::vltClient()->GetBucketPolicy(bucket, payerOptions());
    if (!reply) return failed(reply.error());
    // The policy is checked before any file is touched: a reply that is not
    // JSON leaves an existing file as it was and fails the command.
    auto policy = indentJson(reply->Policy);
    if (!policy) {
      command::doLog(command::Level::ERROR,
                     fmt::format("open file [{}] failed, {}", localfile_, policy.error().Error()));
      return failed(fmt::format("the policy of bucket [{}] is not a JSON document, {}", bucket, policy.error().Error()));
    }
    // With no -localfile the policy goes to the console, and the overwrite handling of the export
    // is not involved.
    if (localfile_.empty()) {
      // Written by length and without a line end, since the indented JSON does not finish with
      // one. The message returned below therefore opens with a line break to get off the policy's
      // last line.
      std::fwrite(policy->data(), 1, policy->size(), stdout);
      return fmt::format("\n Get bucketPolicy succeed, requestId is [{}]", reply->RequestId);
    }
    bool written = false;
    // The export reports in two ways: a returned error fails the step, and `written` tells whether
    // the file was really produced.
    if (auto e = exportText(*policy, written)) return std::unexpected(*e);
    // No error but nothing written still counts as success. The empty message avoids claiming an
    // export that did not happen.
    if (!written) return std::string();
    return fmt::format("Export bucketPolicy to [{}] succeed, requestId is [{}]", localfile_, reply->RequestId);
  }

  StepResult putBucketPolicyNew(const std::string& bucket) {
    // Checked first, so a put without a file ends before anything is read or sent.
    if (localfile_.empty()) return failed("localFile should be set");
    auto text = transferFileToByte(localfile_);
    if (!text) return failed(text.error().Error());
    vltclient::SetBucketPolicyInput input;
    input.Bucket = bucket;
    // The file's text goes out as it was read; parsing and indenting belong to the get path.
    // `text` is moved from here and must not be used again.
    input.Policy = std::move(*text);
    auto reply = command::vltClient()->SetBucketPolicy(&input, payerOptions());
    if (!reply) return failed(reply.error());
    return fmt::format("Put bucketPolicy succeed, requestId is [{}]", reply->RequestId);
  }

  StepResult deleteBucketPolicyNew(const std::string& bucket) {
    auto reply = command::vltClient()->DeleteBucketPolicy(bucket, payerOptions());
    if (!reply) return failed(reply.error());
    return fmt::format("Delete bucketPolicy succeed, requestId is [{}]", reply->RequestId);
  }

  void printHelpPage() {
    const auto& p = helpPrinter();
    command::printHelpBlock(p, "Summary:", p.Sprintf("get, put or delete bucket policy"));
    command::printHelpBlock(p, "Syntax:",
                            "vltutil bucketpolicy vlt://bucket -method=xxx [-localfile=xxx] [-config=xxx]" +
                                command::commandCommonSyntax(globals_) + command::commandRequestPayerSyntax(globals_));
    p.Printf("Options:");
    command::printHelpEntry(p, "-method=xxx", "the operation you want to do,possible values are [get, put, delete]");
    command::printHelpEntry(p, "-localfile=xxx",
                            "the policy json file which you want to get or put, only support when method is get or put");
    command::commandCommonHelp(p, globals_);
    command::commandRequestPayerHelp(p, globals_);
  }

};

}  // namespace

std::shared_ptr<command::Command> initBucketPolicyCommandNew() { return std::make_shared<BucketPolicyCommand>(); }

}  // namespace orvex::storagetool::listing
