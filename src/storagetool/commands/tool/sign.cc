#include "storagetool/commands/tool/sign.h"

#include <atomic>
#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/progress/context.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/object_inputs.h"
#include "vltclient/signed_url.h"

namespace orvex::storagetool::commands::tool {
namespace {

using framework::doLog;
using framework::FirstListingPage;
using framework::Level;
using framework::NextPageMarker;
using framework::OptionSpec;
using framework::OptionType;

constexpr const char* kAction = "generate download url(s)";

std::string DownloadUrl(std::string url) {
  if (auto at = url.find("?AWSAccessKeyId="); at != std::string::npos) url.replace(at, 16, "?AccessKeyId=");
  return url;
}

constexpr std::string_view kWord = "sign";

struct SignArgs {
  framework::LineWords url;
  bool recursive = false;
  int expires = 300;
  std::string encodingType;
  framework::FilterArgs filters;
  framework::ReportArgs reports;
};

namespace texts = framework::texts;
using common::ErrKind;

// What the objects of one run are signed with.
struct Signing {
  framework::RunContext& ctx;
  const SignArgs& args;
  framework::RunReports& reports;
  framework::ObjectFilter filter;
};

common::Result<std::string> SignedDownloadUrl(const Signing& run, const std::string& bucket, const std::string& key) {
  vltclient::CreateSignedUrlInput input;
  input.Method = "GET";
  input.Bucket = bucket;
  input.Key = key;
  input.Expires = run.args.expires;
  auto out = run.ctx.client->CreateSignedUrl(&input, run.ctx.payerOptions());
  if (!out) {
    // Both lines quote the service: escaped on a terminal.
    return assist::FailWith(ErrKind::Executed,
                            assist::TerminalText(texts::Error(texts::SignFailed(bucket, key))) + "\n" +
                                fmt::format("  Error: {}", assist::TerminalText(out.error().Message())));
  }
  return DownloadUrl(out->SignedUrl);
}

// One object of a batch: its url recorded, or its failure counted.
void RecordDownloadUrl(Signing& run, const std::string& bucket, const std::string& key) {
  auto link = SignedDownloadUrl(run, bucket, key);
  auto& counters = run.ctx.counters;
  if (link) {
    ++counters.SucceedCount;
    run.reports.succeedLogger->doRecord(fmt::format("vlt://{}/{}: {}", bucket, key, *link));
  } else {
    ++counters.FailedCount;
    run.reports.failedLogger->doRecord(texts::SignFailed(bucket, key));
  }
}

common::Result<> SignObjects(Signing& run, const std::string& bucket, const std::string& prefix) {
  auto& ctx = run.ctx;
  auto input = FirstListingPage<vltclient::ListObjectsInput>(bucket, prefix, false, run.args.encodingType);
  std::atomic<int64_t> handled{0};
  std::optional<vltclient::Error> listError;
  assist::ListingMarkers markers(input.Marker);
  {
    assist::HintV2 hint;
    hint.MessageFunc = [&handled] {
      const int64_t n = handled;
      return fmt::format("Generate download urls for objects {}", n > 0 ? fmt::format("[{}]", n) : "");
    };
    hint.Start();
    for (;;) {
      const auto start = ctx.clock.steady();
      auto page = ctx.client->ListObjects(&input, ctx.payerOptions());
      if (!page) {
        listError = page.error();
        break;
      }
      const auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(ctx.clock.steady() - start).count();
      doLog(Level::DEBUG, fmt::format("List objects in the bucket [{}] to {} successfully, cost [{}], request id [{}]",
                                      bucket, kAction, cost, page->RequestId));
      for (const auto& c : page->Contents) {
        if (c.Key.ends_with("/") ||
            run.filter.ifNotMatchDownload(
                c.Key, std::chrono::duration_cast<std::chrono::seconds>(c.LastModified.time_since_epoch()).count())) {
          continue;
        }
        RecordDownloadUrl(run, bucket, c.Key);
        ++handled;
      }
      if (!page->IsTruncated) {
        doLog(Level::INFO, fmt::format("List objects to {} finished, bucket [{}], prefix [{}], marker [{}]", kAction,
                                       bucket, prefix, input.Marker));
        break;
      }
      const std::string next = NextPageMarker(*page);
      if (!markers.advance(next)) {
        listError = vltclient::Error::Client(assist::markerRepeatedText(bucket, input.Marker));
        break;
      }
      input.Marker = next;
    }
    hint.End();
  }
  common::Result<> result;
  if (listError) {
    const auto logged = framework::doLogError(
        *listError, Level::ERROR, fmt::format("\nList objects in the bucket [{}] to {} failed", bucket, kAction));
    // Its lines come before the closing line printed below.
    result = common::Fail(
        framework::ReportNow(ctx.console, assist::Failure(ErrKind::Uncompleted, assist::TerminalLine(logged.text))));
  } else if (ctx.counters.FailedCount >= 1) {
    result = assist::FailNamed(ErrKind::Uncompleted);
  }
  ctx.console.line(fmt::format("\nGenerate the download url(s) for the objects in the bucket [{}] finished", bucket));
  return result;
}

common::Result<> RunSign(const SignArgs& args, framework::RunContext& ctx) {
  const auto invalid = [](std::string printed) { return assist::FailWith(ErrKind::InvalidArgs, std::move(printed)); };
  const auto refused = [](const common::CliErrorType& err) {
    return common::Fail(framework::ErrorFailure(ErrKind::InvalidArgs, err));
  };
  auto url = framework::CheckedUrl(args.url, ctx);
  if (!url) return refused(url.error());
  framework::RunReports reports(ctx, kWord, args.reports);
  if (args.expires < 60) return invalid(texts::Error(texts::kExpirationTooShort));
  auto parts = framework::splitCloudUrl(*url);
  if (!parts) return refused(parts.error());
  if (auto payer = framework::RequestPayerOf(ctx.payer); !payer) return common::Fail(payer.error());
  if (!args.encodingType.empty() && args.encodingType != "url") {
    return invalid(texts::Error(texts::InvalidEncodingType(args.encodingType)));
  }
  Signing run{ctx, args, reports, {}};
  if (!args.recursive) {
    if (parts->key.empty()) return invalid(texts::Error(texts::kSignNoKey));
    auto link = SignedDownloadUrl(run, parts->bucket, parts->key);
    if (!link) return common::Fail(link.error());
    ctx.console.line(assist::TerminalText(fmt::format("Download url of [vlt://{}/{}] is:", parts->bucket, parts->key)));
    ctx.console.line(fmt::format("  {}", assist::TerminalText(*link)));
    return {};
  }
  auto filter = framework::ObjectFilter::From(args.filters);
  if (!filter) return common::Fail(filter.error());
  run.filter = std::move(*filter);
  if (auto r = reports.openReports(ErrKind::InvalidArgs, true); !r) return r;
  auto result = SignObjects(run, parts->bucket, parts->key);
  return reports.endLogger(std::move(result));
}

const OptionSpec kR = framework::Described(framework::shared::Recursive(), "batch generate the download url(s) of objects by prefix");
const OptionSpec kExpires{
    .name = "e",
    .type = OptionType::Int,
    .dflt = "300",
    .help = {{"-e=300", "the expiration time of the generated download url(s), in seconds, the default value is 300"}},
};
const OptionSpec kInclude{
    .name = "include",
    .type = OptionType::Texts,
    .help = {{"-include=*.xxx", "the objects whose names match this pattern will be included when generating the "
                                "download urls"}},
};
const OptionSpec kExclude{
    .name = "exclude",
    .type = OptionType::Texts,
    .help = {{"-exclude=*.xxx", "the objects whose names match this pattern will be excluded when generating the "
                                "download urls"}},
};
const OptionSpec kTimeRange{
    .name = "timeRange",
    .type = OptionType::Text,
    .help = {{"-timeRange=time1-time2", "the time range, between which the download url(s) of objects will be "
                                        "generated"}},
};
const OptionSpec kO = framework::Described(framework::shared::OutputDir(), "the output dir, used to record the generated download urls");
// sign names its endpoint option -endpoint (its -e is the expiry); the run's
// set-up parses them.
const OptionSpec kSignCredentials =
    framework::shared::CredentialsWithEndpoint(" [-i=xxx] [-k=xxx] [-t=xxx] [-endpoint=xxx]", "-endpoint=xxx");

}  // namespace

const framework::CommandSpec kSign{
    .word = kWord,
    .availability = framework::Availability::AlwaysOn,
    .description = "generate the download url(s) for the objects in a specified bucket",
    .usage = {"cloud_url [options...]"},
    .summary = "generate the download url(s) for the objects in a specified bucket",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/key", framework::Opt(kExpires, "300"), framework::Opt(framework::shared::kConfig, "xxx")},
                {&kSignCredentials, &framework::shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket[/prefix]", framework::Req(kR), framework::Opt(kExpires, "300"),
                 framework::Opt(kInclude, "*.xxx"), framework::Opt(kExclude, "*.xxx"),
                 framework::Opt(kTimeRange, "time1-time2"), framework::Opt(kO, "xxx"),
                 framework::Opt(framework::shared::kConfig, "xxx")},
                {&kSignCredentials, &framework::shared::kPayer}}},
    .options = {framework::On(kR, &SignArgs::recursive), framework::On(kExpires, &SignArgs::expires),
                framework::On(kInclude, &SignArgs::filters, &framework::FilterArgs::includes),
                framework::On(kExclude, &SignArgs::filters, &framework::FilterArgs::excludes),
                framework::On(kTimeRange, &SignArgs::filters, &framework::FilterArgs::timeRange),
                framework::On(kO, &SignArgs::reports, &framework::ReportArgs::outDir),
                framework::On(framework::shared::EncodingType(), &SignArgs::encodingType), &framework::shared::kConfig,
                &kSignCredentials, &framework::shared::kPayer},
    .setUp = {.endpoint = "endpoint"},
    .words = framework::UrlIn<&SignArgs::url>(),
    .run = RunSign,
};

}  // namespace orvex::storagetool::commands::tool
