#include "storagetool/listing/bucketpolicy_command.h"

#include <sys/stat.h>

#include <cstdio>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/api_command.h"
#include "storagetool/listing/config_files.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/url_args.h"
#include "util/files.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

class BucketPolicyCommand : public command::CloudUrlCommand {
 public:
  BucketPolicyCommand() : CloudUrlCommand("bucketpolicy", {"cloud_url [options...]"}, "", false) {
    globals_ = features::GetFeatureConstrains("bucketpolicy").globals;
    define = [this](command::FlagSet& f) {
      f.String(&method_, "method", "", "");
      f.String(&localfile_, "localfile", "", "");
      command::StringFlagSet(f, globals_, &payer, "payer", "", "");
    };
    additionalValidate = isBareBucketUrl;
    action = [this] { return run(); };
    help = [this] { printHelpPage(); };
  }

 private:
  common::Result<> run() {
    auto url = preparedUrl(*this);
    if (!url) return common::Fail(url.error());
    printStart();
    const auto m = command::getMethod(method_);
    if (!m || !command::getRequestPayerType(payer)) {
      printLine("Error: Invalid args, please refer to help doc");
      return assist::FailNamed(assist::kInvalidArgsError);
    }
    const std::string bucket = url->substr(6);
    auto done = *m == "get" ? getBucketPolicyNew(bucket) : *m == "put" ? putBucketPolicyNew(bucket) : deleteBucketPolicyNew(bucket);
    if (!done) return printStepError(done.error());
    return {};
  }

  using Outcome = std::expected<void, StepError>;
  static std::unexpected<StepError> failed(const vltclient::Error& e) { return std::unexpected(stepError(e)); }
  static std::unexpected<StepError> failed(std::string text) { return std::unexpected(stepError(std::move(text))); }

  Outcome getBucketPolicyNew(const std::string& bucket) {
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
    if (localfile_.empty()) {
      std::fwrite(policy->data(), 1, policy->size(), stdout);
      printLine(fmt::format("\n Get bucketPolicy succeed, requestId is [{}]", reply->RequestId));
      return {};
    }
    struct stat st {};
    if (::stat(localfile_.c_str(), &st) == 0 && !command::rewriteFileConfirm(localfile_)) return {};
    if (auto w = util::WriteFileAtomic(localfile_, *policy, 0600); !w) {
      command::doLog(command::Level::ERROR, fmt::format("open file [{}] failed, {}", localfile_, w.error().Error()));
      return failed(w.error().Error());
    }
    printLine(fmt::format("Export bucketPolicy to [{}] succeed, requestId is [{}]", localfile_, reply->RequestId));
    return {};
  }

  Outcome putBucketPolicyNew(const std::string& bucket) {
    if (localfile_.empty()) return failed("localFile should be set");
    auto text = transferFileToByte(localfile_);
    if (!text) return failed(text.error().Error());
    vltclient::SetBucketPolicyInput input;
    input.Bucket = bucket;
    input.Policy = std::move(*text);
    auto reply = command::vltClient()->SetBucketPolicy(&input, payerOptions());
    if (!reply) return failed(reply.error());
    printLine(fmt::format("Put bucketPolicy succeed, requestId is [{}]", reply->RequestId));
    return {};
  }

  Outcome deleteBucketPolicyNew(const std::string& bucket) {
    auto reply = command::vltClient()->DeleteBucketPolicy(bucket, payerOptions());
    if (!reply) return failed(reply.error());
    printLine(fmt::format("Delete bucketPolicy succeed, requestId is [{}]", reply->RequestId));
    return {};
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

  command::ConstraintMap globals_;
  std::string method_, localfile_;
};

}  // namespace

std::shared_ptr<command::Command> initBucketPolicyCommandNew() { return std::make_shared<BucketPolicyCommand>(); }

}  // namespace orvex::storagetool::listing
