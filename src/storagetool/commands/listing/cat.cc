/*
 * Fetches one object and prints its content after reading it completely into memory. The URL and
 * payer are checked before the request, then the size is checked twice: against the reported
 * length, and again while the body arrives. Output starts once the whole body has been read, so a
 * failed or oversized read prints no partial content.
 */
#include "storagetool/commands/listing/cat.h"

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/value_maps.h"

namespace orvex::storagetool::commands::listing {
namespace {

using common::ErrKind;
namespace texts = framework::texts;

// 10485760 bytes. The comparisons use '>', so an object of exactly this size is still printed.
constexpr int64_t kMaxCatSize = 10 * 1024 * 1024;

auto TooLarge(int64_t size) { return assist::FailWith(ErrKind::Executed, texts::Error(texts::CatTooLarge(size))); }

struct CatArgs {
  framework::LineWords url;
};

common::Result<> RunCat(const CatArgs& args, framework::RunContext& ctx) {
  auto parts = framework::BucketAndKeyOf(args.url, ctx);
  if (!parts) return common::Fail(parts.error());
  // A URL that names just a bucket parses well but leaves nothing to fetch, so it is refused
  // before any request.
  if (parts->key.empty()) return assist::FailWith(ErrKind::InvalidArgs, texts::Error(texts::kKeyNotSpecified));
  // Called for its error alone: a bad payer value stops the run here, and the request takes its
  // options from the context.
  if (auto payer = framework::RequestPayerOf(ctx.payer); !payer) return common::Fail(payer.error());
  vltclient::GetObjectInput input;
  input.Bucket = parts->bucket;
  input.Key = parts->key;
  auto reply = ctx.client->GetObject(&input, ctx.payerOptions());
  if (!reply) return common::Fail(framework::ServiceFailure(ErrKind::Executed, reply.error()));
  // Refuses by the reported length before the first byte of the body is read.
  if (reply->ContentLength > kMaxCatSize) return TooLarge(reply->ContentLength);
  std::string content;
  // A reply without a body skips the loop and leaves the content empty.
  if (reply->Body) {
    char buf[8192];
    while (true) {
      // Each read adds at most 8192 bytes before the limit is tested again, so the content held
      // never exceeds 10485760 + 8192 = 10493952 bytes.
      auto n = reply->Body->Read(buf, sizeof buf);
      if (!n) {
        const std::string reason = assist::TerminalText(n.error().Message());
        return assist::FailWith(ErrKind::Executed, texts::Error(texts::ReadContentFailed(reason)));
      }
      // A read of zero bytes marks the end of the body; it is the loop's one normal way out.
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

const framework::CommandSpec kCat{
    .word = "cat",
    .availability = framework::Availability::AlwaysOn,
    .description = "view the content of a text object in a bucket",
    .usage = {"cloud_url"},
    .summary = "view the content of a text object in a bucket",
    .syntax = {{"Syntax:",
                {"vlt://bucket/key", framework::Opt(framework::shared::kConfig, "xxx")},
                {&framework::shared::kCredentials, &framework::shared::kPayer}}},
    .options = {&framework::shared::kConfig, &framework::shared::kCredentials, &framework::shared::kPayer},
    .gapUnderOptionsHeading = true,
    .words = framework::UrlIn<&CatArgs::url>(),
    .run = RunCat,
};

}  // namespace orvex::storagetool::commands::listing
