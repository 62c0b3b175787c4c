/*
 * Downloads one object into memory and prints it only when the whole body has arrived within the
 * size limit. The run resolves the URL to a bucket and key, checks the payer, requests the object,
 * and then tests the size twice: once on the reported length and again while reading. Collecting
 * everything first means that a failed read or an oversized body leaves no partial content on the
 * console.
 */
#include "storagetool/listing/cat_command.h"

#include <cstdio>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/url_args.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

// The limit is inclusive: 10485760 bytes are printed, 10485761 are refused.
constexpr int64_t kMaxCatSize = 10 * 1024 * 1024;

void printTooLarge(int64_t size) {
  printLine(fmt::format("Error: The file size [{}] is too large, the supported maximum size is 10MB", size));
}

class CatCommand : public command::CloudUrlCommand {
 public:
  CatCommand() : CloudUrlCommand("cat", {"cloud_url"}, "view the content of a text object in a bucket", false) {
    globals_ = features::GetFeatureConstrains("cat").globals;
    define = [this](command::FlagSet& f) { command::StringFlagSet(f, globals_, &payer, "payer", "", ""); };
    action = [this] { return run(); };
    help = [this] {
      const auto& p = helpPrinter();
      command::printHelpBlock(p, "Summary:", p.Sprintf("view the content of a text object in a bucket"));
      command::printHelpBlock(p, "Syntax:",
                              "vltutil cat vlt://bucket/key [-config=xxx]" + command::commandCommonSyntax(globals_) +
                                  command::commandRequestPayerSyntax(globals_));
      p.Printf("Options:");
      printLine("");
      command::printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
      command::commandCommonHelp(p, globals_);
      command::commandRequestPayerHelp(p, globals_);
    };
  }

 private:
  common::Result<> run() {
    auto parts = preparedBucketAndKey(*this);
    if (!parts) return common::Fail(parts.error());
    // A URL that names just a bucket has nothing to print, so it is refused before any request.
    if (parts->key.empty()) {
      printLine("Error: The key is not specified");
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    if (!command::getRequestPayerType(payer)) return assist::FailNamed(common::ErrKind::InvalidArgs);
    vltclient::GetObjectInput input;
    input.Bucket = parts->bucket;
    input.Key = parts->key;
    auto reply = command::vltClient()->GetObject(&input, payerOptions());
    if (!reply) {
      command::printError(reply.error());
      return assist::FailNamed(common::ErrKind::Executed);
    }
    // Tested before the first read, so an object that reports too large a size is refused without
    // its body being collected.
    if (reply->ContentLength > kMaxCatSize) {
      printTooLarge(reply->ContentLength);
      return assist::FailNamed(common::ErrKind::Executed);
    }
    std::string content;
    // With no body the content stays empty, and the output is a single line end.
    if (reply->Body) {
      char buf[8192];
      // The limit is tested after each append, so the buffer can exceed it by at most one chunk:
      // 10485760 + 8192 = 10493952 bytes.
      while (true) {
        auto n = reply->Body->Read(buf, sizeof buf);
        if (!n) {
          printLine(fmt::format("Error: Read content error, err:{}", n.error().Message()));
          return assist::FailNamed(common::ErrKind::Executed);
        }
        // A read of zero bytes marks the end of the body; it is not an error.
        if (*n == 0) break;
        content.append(buf, *n);
        // A body longer than its reported length is held to the same limit.
        if (static_cast<int64_t>(content.size()) > kMaxCatSize) {
          printTooLarge(static_cast<int64_t>(content.size()));
          return assist::FailNamed(common::ErrKind::Executed);
        }
      }
    }
    // The explicit length lets zero bytes inside the object through, where a C string call would
    // stop at the first one. The line end after it is added even if the object already ends with
    // one.
    std::fwrite(content.data(), 1, content.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return {};
  }

  // Loaded once in the constructor; the -payer flag and the help text both read it, so they follow
  // the same feature settings.
  command::ConstraintMap globals_;
};

}  // namespace

std::shared_ptr<command::Command> initCatNew() { return std::make_shared<CatCommand>(); }

}  // namespace orvex::storagetool::listing
