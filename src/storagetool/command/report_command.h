// The report base of the commands still built as classes: a command that is
// the reports of its own run (RunReports), over the globals of the process.
#pragma once

#include <string>

#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/run_reports.h"

namespace orvex::storagetool::command {

class ReportCommand : public CloudUrlCommand, public RunReports {
 public:
  ReportCommand(std::string key, bool additional, SetUpNames setUpNames = {});

 protected:
  // The setting parse has read.
  int64_t fastFailThreshold() const override { return failedCount; }
};

}  // namespace orvex::storagetool::command
