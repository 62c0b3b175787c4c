/*
 * Runs a bucket command that gets, puts or deletes a setting, with a local file on the user's
 * side. The constructor wires the flags, the URL check and the action; run() then validates the
 * words and hands the bucket name to the one virtual step that matches -method. A derived class
 * supplies those steps and can save text through exportText.
 */
#include "storagetool/listing/method_file_command.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/url_args.h"
#include "util/files.h"

namespace orvex::storagetool::listing {

MethodFileCommand::MethodFileCommand(std::string name, bool printsEmptyText)
    : CloudUrlCommand(name, {"cloud_url [options...]"}, "", false), printsEmptyText_(printsEmptyText) {
  globals_ = features::GetFeatureConstrains(name).globals;
  define = [this](command::FlagSet& f) {
    f.String(&method_, "method", "", "");
    f.String(&localfile_, "localfile", "", "");
    command::StringFlagSet(f, globals_, &payer, "payer", "", "");
  };
  additionalValidate = isBareBucketUrl;
  action = [this] { return run(); };
}

common::Result<> MethodFileCommand::run() {
  auto url = preparedUrl(*this);
  if (!url) return common::Fail(url.error());
  printStart();
  const auto m = command::getMethod(method_);
  if (!m || !command::getRequestPayerType(payer)) {
    command::printLine("Error: Invalid args, please refer to help doc");
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  const std::string bucket = url->substr(6);
  StepResult done = *m == "get" ? getStep(bucket) : *m == "put" ? putStep(bucket) : deleteStep(bucket);
  if (!done) return printStepError(done.error());
  if (!done->empty() || printsEmptyText_) command::printLine(*done);
  return {};
}

// A refused overwrite is no error: it returns nullopt with `written` still false, so a caller must
// read `written` to tell it from a finished write.
std::optional<StepError> MethodFileCommand::exportText(const std::string& text, bool& written) {
  written = false;
  struct stat st {};
  if (::stat(localfile_.c_str(), &st) == 0 && !command::rewriteFileConfirm(localfile_)) return std::nullopt;
  if (auto w = util::WriteFileAtomic(localfile_, text, 0600); !w) {
    command::doLog(command::Level::ERROR, fmt::format("open file [{}] failed, {}", localfile_, w.error().Error()));
    return stepError(w.error().Error());
  }
  written = true;
  return std::nullopt;
}

}  // namespace orvex::storagetool::listing
