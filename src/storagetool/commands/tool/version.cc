#include "storagetool/commands/tool/version.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/console.h"

namespace orvex::storagetool::commands::tool {
namespace {

struct VersionArgs {
  command::LineWords words;  // none taken
};

common::Result<> RunVersion(const VersionArgs& typed, command::RunContext& ctx) {
  const auto& args = typed.words.typed;
  if (!args.empty()) {
    ctx.showHelp();
    command::printLine(fmt::format("Error: Invalid args: [{}]", common::Join(args, " ")));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  command::printLine(
      fmt::format("vltutil version:{}, vltsdk version:{}", command::kToolVersion, command::kStorageLibraryVersion));
  command::printLine(fmt::format("operating system:{}, arch:{}", OperatingSystemName(), ArchitectureName()));
  return {};
}

}  // namespace

const char* OperatingSystemName() { return "linux"; }

const char* ArchitectureName() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "386";
#elif defined(__arm__)
  return "arm";
#else
  return "unknown";
#endif
}

const command::CommandSpec kVersion{
    .word = "version",
    .group = command::Group::Additional,
    .availability = command::Availability::AlwaysOn,
    .description = "show version",
    .summary = "show the version of this tool",
    .syntax = {{"Syntax:", {}, {}}},
    .words = command::WordsIn<&VersionArgs::words>(),
    .run = RunVersion,
};

}  // namespace orvex::storagetool::commands::tool
