/*
 * Serves several bucket-level commands with one class whose stored name selects the flag, the
 * client call, the output and the help. A run checks the URL, cuts the bucket name out of it,
 * makes a single client call and prints either a success line with the request id or labelled
 * values. Only the put command reads a configuration, which parseBucketPublicAccessBlockConfig
 * turns into settings before the service is called.
 */
#include "storagetool/listing/public_access_block_command.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/url_args.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

// Shared by the syntax line and the option entry of the put help, so both show the same text. The
// setting names must match those that the parser accepts.
constexpr std::string_view kConfigOption =
    "-public-access-block-configuration=\"BlockPublicAcls=true|false,IgnorePublicAcls=true|false,"
    "BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\"";

// The last return serves any name not listed above, in line with the final else of run(), which
// reads the bucket public status. A new command needs a branch in both places.
const char* description(const std::string& name) {
  if (name == "put-public-access-block") return "Set the public-access-block of a bucket.";
  if (name == "get-public-access-block") return "Get the public-access-block of a bucket.";
  if (name == "delete-public-access-block") return "Delete the public-access-block of a bucket.";
  if (name == "get-bucket-policy-status") return "Get the bucket policy public status.";
  return "Get the bucket public status.";
}

void field(std::string_view label, std::string_view value) {
  printLine(label);
  printLine(fmt::format("  {}", value));
}

// The name is compared as text in the flag setup, run() and the help, so a changed name has to
// change in each of them.
class BucketApiCommand : public command::CloudUrlCommand {
 public:
  explicit BucketApiCommand(const std::string& name)
      : CloudUrlCommand(name, {"cloud_url [options...]"}, description(name), false), name_(name) {
    globals_ = features::GetFeatureConstrains(name).globals;
    define = [this](command::FlagSet& f) {
      // Only the put command defines this flag; for the others the member stays empty and is not
      // read.
      if (name_ == "put-public-access-block") {
        f.String(&publicAccessBlockConfiguration_, "public-access-block-configuration", "", "");
      }
    };
    additionalValidate = isBareBucketUrl;
    action = [this] { return run(); };
    help = [this] { printHelpPage(); };
  }

 private:
  common::Result<> run() {
    auto url = preparedUrl(*this);
    if (!url) return common::Fail(url.error());
    printStart();
    const std::string bucket = url->substr(6);
    vltclient::Result<void> done;
    auto& client = *command::vltClient();
    if (name_ == "put-public-access-block") {
      // Parsed before the request is built, so a bad value ends with InvalidArgs and nothing is
      // sent.
      auto config = parseBucketPublicAccessBlockConfig(publicAccessBlockConfiguration_);
      if (!config) {
        command::printError(config.error());
        return assist::FailNamed(common::ErrKind::InvalidArgs);
      }
      vltclient::PutBucketPublicAccessBlockInput input;
      // Assigns just the settings part that the input inherits; the bucket is a field of the input
      // itself and is set separately. A setting the user left out is sent as the parser's default,
      // so the put does not merge with what the bucket already has.
      static_cast<vltclient::PublicAccessBlockConfiguration&>(input) = *config;
      input.Bucket = bucket;
      auto r = client.PutBucketPublicAccessBlock(&input);
      if (!r) return failed(r.error());
      printLine(fmt::format("Set the public-access-block of bucket [{}] successfully, requestId is [{}]", bucket,
                            r->RequestId));
    } else if (name_ == "get-public-access-block") {
      auto r = client.GetBucketPublicAccessBlock(bucket);
      if (!r) return failed(r.error());
      field("Bucket:", "vlt://" + bucket);
      field("BlockPublicAcls:", r->BlockPublicAcls ? "true" : "false");
      field("IgnorePublicAcls:", r->IgnorePublicAcls ? "true" : "false");
      field("BlockPublicPolicy:", r->BlockPublicPolicy ? "true" : "false");
      field("RestrictPublicBuckets:", r->RestrictPublicBuckets ? "true" : "false");
    } else if (name_ == "delete-public-access-block") {
      auto r = client.DeleteBucketPublicAccessBlock(bucket);
      if (!r) return failed(r.error());
      printLine(fmt::format("Delete public-access-block of bucket [{}] successfully, requestId is [{}]", bucket,
                            r->RequestId));
    } else if (name_ == "get-bucket-policy-status") {
      auto r = client.GetBucketPolicyPublicStatus(bucket);
      if (!r) return failed(r.error());
      field("Bucket:", "vlt://" + bucket);
      field("PolicyStatusIsPublic:", r->IsPublic ? "true" : "false");
    } else {
      auto r = client.GetBucketPublicStatus(bucket);
      if (!r) return failed(r.error());
      field("Bucket:", "vlt://" + bucket);
      field("BucketStatusIsPublic:", r->IsPublic ? "true" : "false");
    }
    return {};
  }

  // Ends a run after a service error: prints it, then returns its message as the command's error.
  // Bad arguments take the other way, through FailNamed.
  static common::Result<> failed(const vltclient::Error& e) {
    command::printError(e);
    return common::Fail(common::CliErrorType{e.Message()});
  }

  void printHelpPage() {
    const auto& p = helpPrinter();
    const bool put = name_ == "put-public-access-block";
    command::printHelpBlock(p, "Summary:", getDescription(&p));
    command::printHelpBlock(p, "Syntax:",
                            fmt::format("vltutil {} vlt://bucket {} [-config=xxx]{}", name_, put ? kConfigOption : "",
                                        command::commandCommonSyntax(globals_)));
    if (put) {
      p.Printf("Options:");
      command::printHelpEntry(p, kConfigOption, "the bucket block public access you want to set.");
    }
    // The commands take no -payer, so the help offers none.
    command::commandCommonHelp(p, globals_);
  }

  std::string name_;
  command::ConstraintMap globals_;
  std::string publicAccessBlockConfiguration_;
};

}  // namespace

std::shared_ptr<command::Command> initApiCommand(const std::string& name) {
  return std::make_shared<BucketApiCommand>(name);
}

// Reads comma-separated name=value pairs and stops at the first bad one, returning no partial
// settings. "BlockPublicAcls=TRUE,RestrictPublicBuckets=false" turns on the first setting and
// leaves the other three false. When a name comes twice, the later value wins.
common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value) {
  const common::CliErrorType format{
      "Invalid args, the param can only set like public-access-block-configuration=\"BlockPublicAcls=true|false,"
      "IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\"."};
  vltclient::PublicAccessBlockConfiguration out;
  for (std::string_view piece : common::Split(value, ',')) {
    const std::vector<std::string_view> parts = common::Split(piece, '=');
    // A piece without "=", such as "BlockPublicAcls", has just one part; this check must come
    // before parts[1] is read.
    if (parts.size() < 2) return common::Fail(format);
    // Lowercases the value only, so "True" is accepted while the setting name must match in exact
    // case.
    const std::string word = common::ToLower(std::string(parts[1]));
    // The value is checked before the name: "Foo=maybe" gets the message about the value of Foo,
    // and "Foo=true" gets the format message below.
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

}  // namespace orvex::storagetool::listing
