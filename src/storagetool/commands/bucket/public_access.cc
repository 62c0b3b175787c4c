#include "storagetool/commands/bucket/public_access.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"

namespace orvex::storagetool::commands::bucket {

void printField(command::Console& console, std::string_view label, std::string_view value) {
  console.line(label);
  console.line(fmt::format("  {}", value));
}

void printField(std::string_view label, std::string_view value) {
  printField(command::ProcessConsole(), label, value);
}

common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value) {
  const common::CliErrorType format{
      "Invalid args, the param can only set like public-access-block-configuration=\"BlockPublicAcls=true|false,"
      "IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\"."};
  vltclient::PublicAccessBlockConfiguration out;
  for (std::string_view piece : common::Split(value, ',')) {
    const std::vector<std::string_view> parts = common::Split(piece, '=');
    if (parts.size() < 2) return common::Fail(format);
    const std::string word = common::ToLower(std::string(parts[1]));
    if (word != "true" && word != "false") {
      return common::Fail(
          common::CliErrorType{fmt::format("Invalid args, the value of {} can only set true or false.", parts[0])});
    }
    const bool on = word == "true";
    if (parts[0] == "BlockPublicAcls") {
      out.BlockPublicAcls = on;
    } else if (parts[0] == "IgnorePublicAcls") {
      out.IgnorePublicAcls = on;
    } else if (parts[0] == "BlockPublicPolicy") {
      out.BlockPublicPolicy = on;
    } else if (parts[0] == "RestrictPublicBuckets") {
      out.RestrictPublicBuckets = on;
    } else {
      return common::Fail(format);
    }
  }
  return out;
}

command::CommandSpec BucketOnlySpec(std::string_view word, std::string_view text, command::CommandRun run) {
  return command::CommandSpec{
      .word = word,
      .description = text,
      .usage = {"cloud_url [options...]"},
      .summary = text,
      // The empty word: the page has always shown two spaces before -config.
      .syntax = {{"Syntax:",
                  {"vlt://bucket", "", command::Opt(command::shared::kConfig, "xxx")},
                  {&command::shared::kCredentials}}},
      .options = {&command::shared::kCredentials},
      .headlessOptions = true,
      .validateUrl = command::isBareBucketUrl,
      .words = command::UrlIn<&BucketOnlyArgs::url>(),
      .run = std::move(run),
  };
}

}  // namespace orvex::storagetool::commands::bucket
