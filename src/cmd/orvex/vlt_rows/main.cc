// A test program: orvex with the storage tool run under the cloud row named
// by ORVEX_TEST_VLT_ROW ("osk" when unset). The program itself always hands
// the tool "osk", so the pages of the other rows are reached only here
// (tests/e2e/vlt_pages.py).
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/bridges.h"
#include "cmd/orvex/startup.h"
#include "cmd/orvex/wiring.h"
#include "storagetool/vltutil/entry.h"

int main(int argc, char** argv) {
  return orvex::entry::MainWith(argc, argv, [] {
    orvex::entry::InstallHandlers();
    const char* named = std::getenv("ORVEX_TEST_VLT_ROW");
    const std::string row = named && *named ? named : "osk";
    orvex::cli::Tools().VltRun = [row](const std::vector<std::string>& args, std::string_view) {
      orvex::storagetool::vltutil::Run(args, row);
    };
  });
}
