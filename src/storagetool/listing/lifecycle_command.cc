#include "storagetool/listing/lifecycle_command.h"

#include <cstdio>

#include <fmt/format.h>

#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/listing/api_command.h"
#include "storagetool/listing/config_files.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/lifecycle_rules.h"
#include "storagetool/listing/method_file_command.h"

namespace orvex::storagetool::listing {
namespace {

using command::Level;
using command::printLine;

class LifecycleCommand : public MethodFileCommand {
 public:
  LifecycleCommand() : MethodFileCommand("lifecycle", true) {
    help = [this] { printHelpPage(); };
  }

 private:
  StepResult getStep(const std::string& bucket) override { return getLifecycles(bucket); }
  StepResult putStep(const std::string& bucket) override { return putLifecycle(bucket); }
  StepResult deleteStep(const std::string& bucket) override { return deleteLifecycles(bucket); }

  StepResult getLifecycles(const std::string& bucket) {
    auto reply = command::vltClient()->GetBucketLifecycleConfiguration(bucket, payerOptions());
    if (!reply) return std::unexpected(stepError(reply.error()));
    const std::string rules = lifecycleRulesToJson(reply->LifecycleRules);
    if (localfile_.empty()) {
      std::fwrite(rules.data(), 1, rules.size(), stdout);
      return fmt::format("\nGet lifecycle rules succeed, requestId is [{}]", reply->RequestId);
    }
    bool written = false;
    if (auto e = exportText(rules, written)) return std::unexpected(*e);
    if (!written) return std::string();
    return fmt::format("Export lifecycle rules to [{}] succeed, requestId is [{}]", localfile_, reply->RequestId);
  }

  StepResult putLifecycle(const std::string& bucket) {
    if (localfile_.empty()) return std::unexpected(stepError("localFile should be set"));
    auto text = transferFileToByte(localfile_);
    if (!text) return std::unexpected(stepError(text.error().Error()));
    auto rules = lifecycleRulesFromJson(*text);
    if (!rules) {
      command::doLog(Level::ERROR,
                     fmt::format("the lifecycle rules format of {} is abnormal, {}", localfile_, rules.error().Error()));
      return std::unexpected(stepError(fmt::format("the lifecycle rules format of {} is abnormal", localfile_)));
    }
    vltclient::SetBucketLifecycleConfigurationInput input;
    input.Bucket = bucket;
    input.LifecycleRules = std::move(*rules);
    auto reply = command::vltClient()->SetBucketLifecycleConfiguration(&input, payerOptions());
    if (!reply) {
      command::doLog(Level::ERROR, fmt::format("set bucket lifecycle failed, {}", reply.error().Message()));
      return std::unexpected(stepError(reply.error()));
    }
    return fmt::format("Put lifecycle rules succeed, requestId is [{}]", reply->RequestId);
  }

  StepResult deleteLifecycles(const std::string& bucket) {
    auto reply = command::vltClient()->DeleteBucketLifecycleConfiguration(bucket, payerOptions());
    if (!reply) return std::unexpected(stepError(reply.error()));
    return fmt::format("Delete lifecycle rules succeed, requestId is [{}]", reply->RequestId);
  }

  void printHelpPage() {
    const auto& p = helpPrinter();
    command::printHelpBlock(p, "Summary:", p.Sprintf("get, put or delete bucket lifecycle rules."));
    command::printHelpBlock(p, "Syntax:",
                            "vltutil lifecycle vlt://bucket -method=xxx [-localfile=xxx] [-config=xxx]" +
                                command::commandCommonSyntax(globals_) + command::commandRequestPayerSyntax(globals_));
    p.Printf("Options:");
    command::printHelpEntry(p, "-method=xxx", "the operation you want to do,possible values are [get, put, delete]");
    command::printHelpEntry(
        p, "-localfile=xxx",
        "the lifecycle rules json file which you want to get or put, only support when method is get or put");
    command::commandCommonHelp(p, globals_);
    command::commandRequestPayerHelp(p, globals_);
  }

};

}  // namespace

std::shared_ptr<command::Command> initLifecycleCommand() { return std::make_shared<LifecycleCommand>(); }

}  // namespace orvex::storagetool::listing
