#include "storagetool/commands/listing/cat.h"

#include <cstdio>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/console.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::commands::listing {
namespace {

using command::printLine;

constexpr int64_t kMaxCatSize = 10 * 1024 * 1024;

void printTooLarge(int64_t size) {
  printLine(fmt::format("Error: The file size [{}] is too large, the supported maximum size is 10MB", size));
}

struct CatArgs {
  command::LineWords url;
};

common::Result<> RunCat(const CatArgs& args, command::RunContext& ctx) {
  auto parts = command::preparedBucketAndKey(args.url, ctx);
  if (!parts) return common::Fail(parts.error());
  if (parts->key.empty()) {
    printLine("Error: The key is not specified");
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (!command::getRequestPayerType(ctx.payer)) return assist::FailNamed(common::ErrKind::InvalidArgs);
  vltclient::GetObjectInput input;
  input.Bucket = parts->bucket;
  input.Key = parts->key;
  auto reply = ctx.client->GetObject(&input, ctx.payerOptions());
  if (!reply) {
    command::printError(reply.error());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  if (reply->ContentLength > kMaxCatSize) {
    printTooLarge(reply->ContentLength);
    return assist::FailNamed(common::ErrKind::Executed);
  }
  std::string content;
  if (reply->Body) {
    char buf[8192];
    while (true) {
      auto n = reply->Body->Read(buf, sizeof buf);
      if (!n) {
        printLine(fmt::format("Error: Read content error, err:{}", assist::TerminalText(n.error().Message())));
        return assist::FailNamed(common::ErrKind::Executed);
      }
      if (*n == 0) break;
      content.append(buf, *n);
      // A body longer than its reported length is held to the same limit.
      if (static_cast<int64_t>(content.size()) > kMaxCatSize) {
        printTooLarge(static_cast<int64_t>(content.size()));
        return assist::FailNamed(common::ErrKind::Executed);
      }
    }
  }
  std::fwrite(content.data(), 1, content.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return {};
}

}  // namespace

const command::CommandSpec kCat{
    .word = "cat",
    .availability = command::Availability::AlwaysOn,
    .description = "view the content of a text object in a bucket",
    .usage = {"cloud_url"},
    .summary = "view the content of a text object in a bucket",
    .syntax = {{"Syntax:",
                {"vlt://bucket/key", command::Opt(command::shared::kConfig, "xxx")},
                {&command::shared::kCredentials, &command::shared::kPayer}}},
    .options = {&command::shared::kConfig, &command::shared::kCredentials, &command::shared::kPayer},
    .gapUnderOptionsHeading = true,
    .words = command::UrlIn<&CatArgs::url>(),
    .run = RunCat,
};

}  // namespace orvex::storagetool::commands::listing
