/*
 * Reads the text of a public access block into its four settings, prints labelled fields and
 * builds the declaration shared by commands that take just a bucket. Parsing goes piece by piece
 * and stops at the first bad one, so a caller gets either a full configuration or an error.
 * Nothing here sends a request; callers copy the parsed settings into their own.
 */
#include "storagetool/commands/bucket/public_access.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"

namespace orvex::storagetool::commands::bucket {

void printField(framework::Console& console, std::string_view label, std::string_view value) {
  console.line(label);
  console.line(fmt::format("  {}", value));
}

common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value) {
  const common::CliErrorType format{std::string(framework::texts::kPublicAccessBlockFormat)};
  vltclient::PublicAccessBlockConfiguration out;
  for (std::string_view piece : common::Split(value, ',')) {
    // Parts after the second are ignored: "BlockPublicAcls=true=false" counts as true. A piece
    // without '=' gives a single part and is refused.
    const std::vector<std::string_view> parts = common::Split(piece, '=');
    if (parts.size() < 2) return common::Fail(format);
    const std::string word = common::ToLower(std::string(parts[1]));
    // The value is checked before the name, so "Foo=bar" gets the true-or-false message while
    // "Foo=true" reaches the last branch and gets the format message.
    if (word != "true" && word != "false") {
      return common::Fail(common::CliErrorType{framework::texts::PublicAccessBlockNotBool(parts[0])});
    }
    const bool on = word == "true";
    // Names must match exactly, case and spaces included. A repeated name overwrites the earlier
    // value.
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

framework::CommandSpec BucketOnlySpec(std::string_view word, std::string_view text, framework::CommandRun run) {
  return framework::CommandSpec{
      .word = word,
      .description = text,
      .usage = {"cloud_url [options...]"},
      .summary = text,
      // The empty word: the page has always shown two spaces before -config.
      .syntax = {{"Syntax:",
                  {"vlt://bucket", "", framework::Opt(framework::shared::kConfig, "xxx")},
                  {&framework::shared::kCredentials}}},
      .options = {&framework::shared::kCredentials},
      .headlessOptions = true,
      .validateUrl = framework::isBareBucketUrl,
      .words = framework::UrlIn<&BucketOnlyArgs::url>(),
      .run = std::move(run),
  };
}

}  // namespace orvex::storagetool::commands::bucket
