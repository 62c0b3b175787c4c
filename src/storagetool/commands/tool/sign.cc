#include "storagetool/commands/tool/sign.h"

#include <atomic>
#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/command/object_filter.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/run_reports.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/progress/context.h"
#include "storagetool/command/i18n/error_texts.h"
#include "vltclient/object_inputs.h"
#include "vltclient/signed_url.h"

namespace orvex::storagetool::commands::tool {
namespace {

using command::doLog;
using command::FirstListingPage;
using command::Level;
using command::logError;
using command::NextPageMarker;
using command::OptionSpec;
using command::OptionType;
using command::printError;
using command::printLine;

constexpr const char* kAction = "generate download url(s)";

std::string DownloadUrl(std::string url) {
  if (auto at = url.find("?AWSAccessKeyId="); at != std::string::npos) url.replace(at, 16, "?AccessKeyId=");
  return url;
}

constexpr std::string_view kWord = "sign";

struct SignArgs {
  command::LineWords url;
  bool recursive = false;
  int expires = 300;
  std::string encodingType;
  command::FilterArgs filters;
  command::ReportArgs reports;
};

// One run of sign: its context, options, reports and filter.
class SignRun {
 public:
  SignRun(command::RunContext& ctx, const SignArgs& args, command::RunReports& reports)
      : ctx_(ctx), args_(args), reports_(reports) {}

  command::ObjectFilter filter;

  bool generateDownloadUrl(const std::string& bucket, const std::string& key, bool batch) {
    vltclient::CreateSignedUrlInput input;
    input.Method = "GET";
    input.Bucket = bucket;
    input.Key = key;
    input.Expires = args_.expires;
    auto out = ctx_.client->CreateSignedUrl(&input, ctx_.payerOptions());
    auto& counters = ctx_.counters;
    if (out) {
      const std::string link = DownloadUrl(out->SignedUrl);
      if (batch) {
        ++counters.SucceedCount;
        reports_.succeedLogger->doRecord(fmt::format("vlt://{}/{}: {}", bucket, key, link));
      } else {
        printLine(assist::TerminalText(fmt::format("Download url of [vlt://{}/{}] is:", bucket, key)));
        printLine(fmt::format("  {}", assist::TerminalText(link)));
      }
      return true;
    }
    if (batch) {
      ++counters.FailedCount;
      reports_.failedLogger->doRecord(fmt::format("Generate the download url of [vlt://{}/{}] failed", bucket, key));
    } else {
      printLine(
          assist::TerminalText(fmt::format("Error: Generate the download url of [vlt://{}/{}] failed", bucket, key)));
      printLine(fmt::format("  Error: {}", assist::TerminalText(out.error().Message())));
    }
    return false;
  }

  common::Result<> generateDownloadUrls(const std::string& bucket, const std::string& prefix) {
    auto input = FirstListingPage<vltclient::ListObjectsInput>(bucket, prefix, false, args_.encodingType);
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
        const auto start = std::chrono::steady_clock::now();
        auto page = ctx_.client->ListObjects(&input, ctx_.payerOptions());
        if (!page) {
          listError = page.error();
          break;
        }
        doLog(Level::DEBUG,
              fmt::format("List objects in the bucket [{}] to {} successfully, cost [{}], request id [{}]", bucket,
                          kAction,
                          assist::MillisSince(start),
                          page->RequestId));
        for (const auto& c : page->Contents) {
          if (c.Key.ends_with("/") ||
              filter.ifNotMatchDownload(
                  c.Key,
                  std::chrono::duration_cast<std::chrono::seconds>(c.LastModified.time_since_epoch()).count())) {
            continue;
          }
          generateDownloadUrl(bucket, c.Key, true);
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
      logError(*listError, Level::ERROR, fmt::format("\nList objects in the bucket [{}] to {} failed", bucket, kAction));
      result = assist::FailNamed(common::ErrKind::Uncompleted);
    } else if (ctx_.counters.FailedCount >= 1) {
      result = assist::FailNamed(common::ErrKind::Uncompleted);
    }
    printLine(fmt::format("\nGenerate the download url(s) for the objects in the bucket [{}] finished", bucket));
    return result;
  }

 private:
  command::RunContext& ctx_;
  const SignArgs& args_;
  command::RunReports& reports_;
};

common::Result<> RunSign(const SignArgs& args, command::RunContext& ctx) {
  const auto invalid = [] { return assist::FailNamed(common::ErrKind::InvalidArgs); };
  auto url = command::CheckedUrl(args.url, ctx);
  if (!url) {
    printError(url.error());
    return invalid();
  }
  command::RunReports reports(ctx, kWord, args.reports);
  SignRun run(ctx, args, reports);
  if (args.expires < 60) {
    printLine("Error: The value of expiration time must greater than 60");
    return invalid();
  }
  auto parts = command::splitCloudUrl(*url);
  if (!parts) {
    printError(parts.error());
    return invalid();
  }
  if (!command::CheckPayer(ctx.payer)) return invalid();
  if (!args.encodingType.empty() && args.encodingType != "url") {
    printLine(command::texts::Error(command::texts::InvalidEncodingType(args.encodingType)));
    return invalid();
  }
  if (!args.recursive) {
    if (parts->key.empty()) {
      printLine("Error: No key specified to generate the download url");
      return invalid();
    }
    if (!run.generateDownloadUrl(parts->bucket, parts->key, false)) return assist::FailNamed(common::ErrKind::Executed);
    return {};
  }
  auto filter = command::ObjectFilter::Of(args.filters);
  if (!filter) return invalid();
  run.filter = std::move(*filter);
  if (auto r = reports.ensureOutputDirectory(); !r) {
    printError(r.error());
    return invalid();
  }
  if (auto r = reports.startLogger(true); !r) {
    printError(r.error());
    return invalid();
  }
  auto result = run.generateDownloadUrls(parts->bucket, parts->key);
  return reports.endLogger(std::move(result));
}

const OptionSpec kR = command::Described(command::shared::Recursive(), "batch generate the download url(s) of objects by prefix");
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
const OptionSpec kO = command::Described(command::shared::OutputDir(), "the output dir, used to record the generated download urls");
// sign names its endpoint option -endpoint (its -e is the expiry); the run's
// set-up parses them.
const OptionSpec kSignCredentials =
    command::shared::CredentialsWithEndpoint(" [-i=xxx] [-k=xxx] [-t=xxx] [-endpoint=xxx]", "-endpoint=xxx");

}  // namespace

const command::CommandSpec kSign{
    .word = kWord,
    .availability = command::Availability::AlwaysOn,
    .description = "generate the download url(s) for the objects in a specified bucket",
    .usage = {"cloud_url [options...]"},
    .summary = "generate the download url(s) for the objects in a specified bucket",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/key", command::Opt(kExpires, "300"), command::Opt(command::shared::kConfig, "xxx")},
                {&kSignCredentials, &command::shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket[/prefix]", command::Req(kR), command::Opt(kExpires, "300"),
                 command::Opt(kInclude, "*.xxx"), command::Opt(kExclude, "*.xxx"),
                 command::Opt(kTimeRange, "time1-time2"), command::Opt(kO, "xxx"),
                 command::Opt(command::shared::kConfig, "xxx")},
                {&kSignCredentials, &command::shared::kPayer}}},
    .options = {command::On(kR, &SignArgs::recursive), command::On(kExpires, &SignArgs::expires),
                command::On(kInclude, &SignArgs::filters, &command::FilterArgs::includes),
                command::On(kExclude, &SignArgs::filters, &command::FilterArgs::excludes),
                command::On(kTimeRange, &SignArgs::filters, &command::FilterArgs::timeRange),
                command::On(kO, &SignArgs::reports, &command::ReportArgs::outDir),
                command::On(command::shared::EncodingType(), &SignArgs::encodingType), &command::shared::kConfig,
                &kSignCredentials, &command::shared::kPayer},
    .setUp = {.endpoint = "endpoint"},
    .words = command::UrlIn<&SignArgs::url>(),
    .run = RunSign,
};

}  // namespace orvex::storagetool::commands::tool
