#include "storagetool/commands/tool/version.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::tool {
namespace {

struct VersionArgs {
  framework::LineWords words;  // none taken
};

common::Result<> RunVersion(const VersionArgs& typed, framework::RunContext& ctx) {
  const auto& args = typed.words.typed;
  if (!args.empty()) {
    ctx.showHelp();
    return assist::FailWith(common::ErrKind::InvalidArgs,
                            framework::texts::Error(framework::texts::InvalidArgsOf(common::Join(args, " "))));
  }
  ctx.console.line(
      fmt::format("vltutil version:{}, vltsdk version:{}", framework::kToolVersion, framework::kStorageLibraryVersion));
  ctx.console.line(fmt::format("operating system:{}, arch:{}", OperatingSystemName(), ArchitectureName()));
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

const framework::CommandSpec kVersion{
    .word = "version",
    .group = framework::Group::Additional,
    .availability = framework::Availability::AlwaysOn,
    .description = "show version",
    .summary = "show the version of this tool",
    .syntax = {{"Syntax:", {}, {}}},
    .words = framework::WordsIn<&VersionArgs::words>(),
    .run = RunVersion,
};

}  // namespace orvex::storagetool::commands::tool
