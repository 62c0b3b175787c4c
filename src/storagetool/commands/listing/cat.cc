#include "storagetool/commands/listing/cat.h"

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/i18n/error_texts.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::commands::listing {
namespace {

using common::ErrKind;
namespace texts = command::texts;

constexpr int64_t kMaxCatSize = 10 * 1024 * 1024;

auto TooLarge(int64_t size) { return assist::FailWith(ErrKind::Executed, texts::Error(texts::CatTooLarge(size))); }

struct CatArgs {
  command::LineWords url;
};

common::Result<> RunCat(const CatArgs& args, command::RunContext& ctx) {
  auto parts = command::BucketAndKeyOf(args.url, ctx);
  if (!parts) return common::Fail(parts.error());
  if (parts->key.empty()) return assist::FailWith(ErrKind::InvalidArgs, texts::Error(texts::kKeyNotSpecified));
  if (auto payer = command::RequestPayerOf(ctx.payer); !payer) return common::Fail(payer.error());
  vltclient::GetObjectInput input;
  input.Bucket = parts->bucket;
  input.Key = parts->key;
  auto reply = ctx.client->GetObject(&input, ctx.payerOptions());
  if (!reply) return common::Fail(command::ServiceFailure(ErrKind::Executed, reply.error()));
  if (reply->ContentLength > kMaxCatSize) return TooLarge(reply->ContentLength);
  std::string content;
  if (reply->Body) {
    char buf[8192];
    while (true) {
      auto n = reply->Body->Read(buf, sizeof buf);
      if (!n) {
        const std::string reason = assist::TerminalText(n.error().Message());
        return assist::FailWith(ErrKind::Executed, texts::Error(texts::ReadContentFailed(reason)));
      }
      if (*n == 0) break;
      content.append(buf, *n);
      // A body longer than its reported length is held to the same limit.
      if (static_cast<int64_t>(content.size()) > kMaxCatSize) return TooLarge(static_cast<int64_t>(content.size()));
    }
  }
  ctx.console.line(content);
  ctx.console.flush();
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
