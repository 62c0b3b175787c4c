#include "storagetool/command/sign_command.h"

#include <atomic>
#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/progress/context.h"
#include "vltclient/object_inputs.h"
#include "vltclient/signed_url.h"

namespace orvex::storagetool::command {
namespace {

constexpr const char* kAction = "generate download url(s)";

std::string DownloadUrl(std::string url) {
  if (auto at = url.find("?AWSAccessKeyId="); at != std::string::npos) url.replace(at, 16, "?AccessKeyId=");
  return url;
}

class SignCommand : public RecursiveCommand {
 public:
  SignCommand()
      : RecursiveCommand("sign", {"cloud_url [options...]"},
                         "generate the download url(s) for the objects in a specified bucket", false),
        features_(LoadBatchFeatures("sign")) {
    define = [this](FlagSet& flags) {
      init();
      flags.Bool(&recursive, "r", false, "");
      flags.Int(&expires_, "e", 300, "");
      flags.String(&outDir, "o", "", "");
      flags.Strings(&includes, "include", "");
      flags.Strings(&excludes, "exclude", "");
      flags.String(&timeRange, "timeRange", "", "");
      flags.String(&encodingType, "encoding-type", "", "");
      DefinePayer(flags, features_, &payer);
    };
    help = [this] { printSignHelp(); };
    action = [this] { return run(); };
  }

 private:
  common::Result<> run() {
    const auto invalid = [] { return assist::FailNamed(common::ErrKind::InvalidArgs); };
    auto url = prepareCloudUrl();
    if (!url) {
      printError(url.error());
      return invalid();
    }
    if (expires_ < 60) {
      printLine("Error: The value of expiration time must greater than 60");
      return invalid();
    }
    auto parts = splitCloudUrl(*url);
    if (!parts) {
      printError(parts.error());
      return invalid();
    }
    if (!CheckPayer(payer)) return invalid();
    if (!encodingType.empty() && encodingType != "url") {
      printLine(fmt::format("Error: Invalid encoding-type [{}], possible values are: [url]", encodingType));
      return invalid();
    }
    if (!recursive) {
      if (parts->key.empty()) {
        printLine("Error: No key specified to generate the download url");
        return invalid();
      }
      if (!generateDownloadUrl(parts->bucket, parts->key, false)) return assist::FailNamed(common::ErrKind::Executed);
      return {};
    }
    if (!checkInclude() || !checkExclude() || !checkTimeRange()) return invalid();
    if (auto r = ensureOutputDirectory(); !r) {
      printError(r.error());
      return invalid();
    }
    if (auto r = startLogger(true); !r) {
      printError(r.error());
      return invalid();
    }
    auto result = generateDownloadUrls(parts->bucket, parts->key);
    return endLogger(std::move(result));
  }

  bool generateDownloadUrl(const std::string& bucket, const std::string& key, bool batch) {
    vltclient::CreateSignedUrlInput input;
    input.Method = "GET";
    input.Bucket = bucket;
    input.Key = key;
    input.Expires = expires_;
    auto out = vltClient()->CreateSignedUrl(&input, payerOptions());
    auto& counters = progress::Counters();
    if (out) {
      const std::string link = DownloadUrl(out->SignedUrl);
      if (batch) {
        ++counters.SucceedCount;
        succeedLogger->doRecord(fmt::format("vlt://{}/{}: {}", bucket, key, link));
      } else {
        printLine(fmt::format("Download url of [vlt://{}/{}] is:", bucket, key));
        printLine(fmt::format("  {}", link));
      }
      return true;
    }
    if (batch) {
      ++counters.FailedCount;
      failedLogger->doRecord(fmt::format("Generate the download url of [vlt://{}/{}] failed", bucket, key));
    } else {
      printLine(fmt::format("Error: Generate the download url of [vlt://{}/{}] failed", bucket, key));
      printLine(fmt::format("  Error: {}", out.error().Message()));
    }
    return false;
  }

  common::Result<> generateDownloadUrls(const std::string& bucket, const std::string& prefix) {
    auto input = FirstListingPage<vltclient::ListObjectsInput>(bucket, prefix, false, encodingType);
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
        auto page = vltClient()->ListObjects(&input, payerOptions());
        if (!page) {
          listError = page.error();
          break;
        }
        doLog(Level::DEBUG,
              fmt::format("List objects in the bucket [{}] to {} successfully, cost [{}], request id [{}]", bucket,
                          kAction,
                          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                              .count(),
                          page->RequestId));
        for (const auto& c : page->Contents) {
          if (c.Key.ends_with("/") || matchExclude(c.Key) || !matchInclude(c.Key) ||
              !matchLastModifiedTime(std::chrono::duration_cast<std::chrono::seconds>(
                                         c.LastModified.time_since_epoch())
                                         .count())) {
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
        if (next.empty()) break;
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
    } else if (progress::Counters().FailedCount >= 1) {
      result = assist::FailNamed(common::ErrKind::Uncompleted);
    }
    printLine(fmt::format("\nGenerate the download url(s) for the objects in the bucket [{}] finished", bucket));
    return result;
  }

  void printSignHelp() {
    PrintBatchHelp(features_, "generate the download url(s) for the objects in a specified bucket",
                   {{"vltutil sign vlt://bucket/key [-e=300] [-config=xxx]"},
                    {"vltutil sign vlt://bucket[/prefix] -r [-e=300] [-include=*.xxx] [-exclude=*.xxx] "
                     "[-timeRange=time1-time2] [-o=xxx] [-config=xxx]"}},
                   {{"-r", "batch generate the download url(s) of objects by prefix"},
                    {"-e=300", "the expiration time of the generated download url(s), in seconds, the default value is "
                               "300"},
                    {"-include=*.xxx", "the objects whose names match this pattern will be included when generating "
                                       "the download urls"},
                    {"-exclude=*.xxx", "the objects whose names match this pattern will be excluded when generating "
                                       "the download urls"},
                    {"-timeRange=time1-time2", "the time range, between which the download url(s) of objects will be "
                                               "generated"},
                    {"-o=xxx", "the output dir, used to record the generated download urls"},
                    {"-encoding-type=url", "encoding of file names. The value is url. If this option is not specified, "
                                           "the file names are not encoded."},
                    {"-config=xxx", "the path to the custom config file when running this command"}},
                   "-endpoint");
  }

  BatchFeatures features_;
  int expires_ = 300;
};

}  // namespace

std::shared_ptr<Command> initSign() { return std::make_shared<SignCommand>(); }

}  // namespace orvex::storagetool::command
