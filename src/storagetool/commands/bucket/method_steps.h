// What the bucket settings commands share: a bare bucket URL checked before
// one request; a -method of get, put or delete picking one step, whose text
// is printed on success and whose failure is printed once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/command/line_words.h"
#include "storagetool/command/run_context.h"
#include "vltclient/client_error.h"

namespace orvex::storagetool::commands::bucket {

using BucketRequest = std::function<common::Result<>(const std::string& bucket)>;
// Checks the bare bucket URL (its errors are invalid arguments), prints the
// start line and runs `request` on the bucket.
common::Result<> RunOnBucket(const command::LineWords& url, command::RunContext& ctx, const BucketRequest& request);
// Prints the service's failure; the run's final error.
common::Result<> requestFailed(const vltclient::Error& e);

// A failed step: printed once by the run, as a service error or as the
// plain text.
struct StepError {
  std::string text;
  std::shared_ptr<const vltclient::Error> service;  // set for a failed request
};
using StepResult = std::expected<std::string, StepError>;
StepError stepError(std::string text);
StepError stepError(const vltclient::Error& error);
// Prints the failure ("Error: ..."); the run's final error, its text.
common::Result<> printStepError(const StepError& error);

using Step = std::function<StepResult(const std::string& bucket)>;
struct MethodSteps {
  Step get, put, remove;
};

// The run of the commands that take any bucket URL: `method`, the command's
// -method, picks the step. URL errors end the run with their own text; every
// step text is printed, even an empty one.
common::Result<> RunMethodSteps(const command::LineWords& url, command::RunContext& ctx, const std::string& method,
                                const MethodSteps& steps);

// The run of the commands whose URL is a bare bucket: URL errors are invalid
// arguments; an empty step text (the user kept the old file) prints nothing
// unless `printsEmptyText`.
common::Result<> RunBucketMethodSteps(const command::LineWords& url, command::RunContext& ctx, const std::string& method, const MethodSteps& steps,
                                      bool printsEmptyText);

// Writes `text` to `localfile` whole, after asking when a file is there.
// Absent when the user keeps the old file (`written` stays false). Error:
// the write's (logged).
std::optional<StepError> exportText(const std::string& localfile, const std::string& text, bool& written);

}  // namespace orvex::storagetool::commands::bucket
