#include "storagetool/command/report_command.h"

#include "storagetool/command/config_file.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {

ReportCommand::ReportCommand(std::string key, bool additional, SetUpNames setUpNames)
    : CloudUrlCommand(key, additional, std::move(setUpNames)),
      RunReports(ReportEnv{key, Config().configMap, runCounters}) {}

}  // namespace orvex::storagetool::command
