// What the bucket settings commands share: a bare bucket URL checked before
// one request; a -method of get, put or delete picking one step, whose text
// is printed on success and whose failure, with its text, ends the run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/line_words.h"
#include "storagetool/framework/run_context.h"
#include "vltclient/client_error.h"

namespace orvex::storagetool::commands::bucket {

using BucketRequest = std::function<common::Result<>(const std::string& bucket)>;
// Checks the bare bucket URL (its errors are invalid arguments, with their
// text), prints the start line and runs `request` on the bucket.
common::Result<> RunOnBucket(const framework::LineWords& url, framework::RunContext& ctx, const BucketRequest& request);
// The service's failure as the run's final error: no name of its own (exit
// -1), its text the service error's lines.
common::Result<> requestFailed(const vltclient::Error& e);

// A failed step: its text ends the run, as a service error or as the plain
// text.
struct StepError {
  std::string text;
  std::shared_ptr<const vltclient::Error> service;  // set for a failed request
};
using StepResult = std::expected<std::string, StepError>;
StepError stepError(std::string text);
StepError stepError(const vltclient::Error& error);
// The run's final error for a failed step (exit -1): the service error's
// lines, or "Error: " and the text.
common::CliErrorType StepFailure(const StepError& error);

using Step = std::function<StepResult(const std::string& bucket)>;
struct MethodSteps {
  Step get, put, remove;
};

// The run of the commands that take any bucket URL: `method`, the command's
// -method, picks the step. URL errors end the run with their own text (exit
// -1); every step text is printed, even an empty one. An unknown -method or
// -payer is an invalid argument.
common::Result<> RunMethodSteps(const framework::LineWords& url, framework::RunContext& ctx, const std::string& method,
                                const MethodSteps& steps);

// The run of the commands whose URL is a bare bucket: URL errors are invalid
// arguments; an empty step text (the user kept the old file) prints nothing
// unless `printsEmptyText`.
common::Result<> RunBucketMethodSteps(const framework::LineWords& url, framework::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                                      bool printsEmptyText);

// Writes `text` to `localfile` whole through the run's files, after asking
// on the run's console when a file is there. Absent when the user keeps the
// old file (`written` stays false). Error: the write's (logged).
std::optional<StepError> exportText(const framework::RunContext& ctx, const std::string& localfile,
                                    const std::string& text, bool& written);

}  // namespace orvex::storagetool::commands::bucket
