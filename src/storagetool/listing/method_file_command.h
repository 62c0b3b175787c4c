// The base of `bucketpolicy` and `lifecycle`: a bare bucket URL, -method of
// get, put or delete, -localfile, and one step per method.
#pragma once

#include <optional>
#include <string>

#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/listing/api_command.h"

namespace orvex::storagetool::listing {

class MethodFileCommand : public command::CloudUrlCommand {
 public:
  // `printsEmptyText`: an empty step text still prints its (empty) line.
  MethodFileCommand(std::string name, bool printsEmptyText);

 protected:
  // Each returns the line to print on success.
  virtual StepResult getStep(const std::string& bucket) = 0;
  virtual StepResult putStep(const std::string& bucket) = 0;
  virtual StepResult deleteStep(const std::string& bucket) = 0;

  // Writes `text` to -localfile whole, after asking when a file is there.
  // Absent when the user keeps the old file. Error: the write's (logged).
  std::optional<StepError> exportText(const std::string& text, bool& written);

  command::ConstraintMap globals_;
  std::string method_, localfile_;

 private:
  common::Result<> run();
  bool printsEmptyText_;
};

}  // namespace orvex::storagetool::listing
