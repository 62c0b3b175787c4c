/*
 * Lists, attaches or detaches a bucket's custom domains through three steps plugged into
 * ApiCommand, which selects one and prints what it returns. The options are plain string members
 * filled by the flags before a step runs. Put and delete insist on a domain name before they
 * contact the service, whereas get works from the bucket alone. Failures are logged here and also
 * returned, so the base class can show them.
 */
#include "storagetool/listing/custom_domain_command.h"

#include <fmt/format.h>

#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/listing/api_command.h"
#include "storagetool/listing/help_printer.h"

namespace orvex::storagetool::listing {
namespace {

using command::Level;
using command::printLine;

// `step` is the word that opens the log line: get, put or delete. Nothing is shown on the console
// from here.
void logFailure(std::string_view step, const std::string& bucket, const std::string& error) {
  command::doLog(Level::ERROR,
                 fmt::format("{} customDomain configuration failed for bucket [{}], error: [{}]", step, bucket, error));
}

class CustomDomainCommand : public ApiCommand {
 public:
  CustomDomainCommand() : ApiCommand("custom-domain", "set, get, or delete the customDomain configuration of a bucket") {
    // These are single-value options with empty defaults, not lists, so this command sets no
    // resetCommandParam hook.
    defineWrapFunc = [this](command::FlagSet& f) {
      f.String(&cname_, "cname", "", "");
      f.String(&certificateName_, "certificateName", "", "");
      f.String(&certificateId_, "certificateId", "", "");
      f.String(&certificate_, "certificate", "", "");
      f.String(&certificateChain_, "certificateChain", "", "");
      f.String(&privateKey_, "privateKey", "", "");
    };
    helpWrapFunc = [this] {
      printHelpHead(
          "vltutil custom-domain vlt://bucket -cname=xxx [-certificateId=xxx] [-certificate=xxx] "
          "[-certificateChain=xxx] [-privateKey=xxx] [-config=xxx]");
      const auto& p = helpPrinter();
      command::printHelpEntry(p, "-cname=xxx", "the custom domain name of the bucket");
      command::printHelpEntry(p, "-certificateName=xxx", "the certificate name");
      command::printHelpEntry(p, "-certificateId=xxx", "the certificate id");
      command::printHelpEntry(p, "-certificate=xxx",
                              "the certificate content may include intermediate certificates and root certificates");
      command::printHelpEntry(p, "-certificateChain=xxx", "the certificate chain");
      command::printHelpEntry(p, "-privateKey=xxx", "the certificate private key");
      printHelpTail();
    };
    // The lambdas capture `this` and just forward, which keeps the request code in ordinary
    // private methods. They hold the object's address, so a copy of the command would still call
    // into the original object.
    getWrapFunc = [this](const std::string& bucket) { return get(bucket); };
    setWrapFunc = [this](const std::string& bucket) { return put(bucket); };
    deleteWrapFunc = [this](const std::string& bucket) { return remove(bucket); };
  }

 private:
  StepResult get(const std::string& bucket) {
    auto r = command::vltClient()->GetBucketCustomDomain(bucket, payerOptions());
    if (!r) {
      logFailure("get", bucket, r.error().Message());
      return std::unexpected(stepError(r.error()));
    }
    // The table is left out when the bucket has no domains; the summary then reports a count of 0.
    if (!r->Domains.empty()) {
      printLine(fmt::format("{:<25}{:<20}{:<25}", "DomainName", "CreateTime", "CertificateId"));
      for (const auto& d : r->Domains) {
        // Columns are padded, not cut: a domain of 30 characters overruns its 25 columns and
        // shifts the rest of that row by 5.
        printLine(fmt::format("{:<25}{:<20}{:<25}", d.DomainName, d.CreateTime, d.CertificateId));
        printLine("");
      }
    }
    return fmt::format("\nGet customDomain configuration succeed for bucket [{}], requestId is [{}], count is {}",
                       bucket, r->RequestId, r->Domains.size());
  }

  StepResult put(const std::string& bucket) {
    // An empty value means that -cname was absent or blank. It is caught before the request is
    // built, and logged like a service failure.
    if (cname_.empty()) {
      logFailure("put", bucket, "the cname is not specified");
      return std::unexpected(stepError("the cname is not specified"));
    }
    vltclient::SetBucketCustomDomainInput input;
    input.Bucket = bucket;
    input.CustomDomain = cname_;
    // -certificateName decides whether a certificate configuration is attached. Without it the
    // request carries the bucket and the domain only.
    if (!certificateName_.empty()) {
      // The values are matched by position and are all strings, so the compiler would not notice
      // two of them swapped. The order is name, id, certificate, chain, private key.
      input.CustomDomainConfiguration =
          vltclient::CustomDomainConfiguration{certificateName_, certificateId_, certificate_, certificateChain_, privateKey_};
    }
    auto r = command::vltClient()->SetBucketCustomDomain(&input, payerOptions());
    if (!r) {
      logFailure("put", bucket, r.error().Message());
      return std::unexpected(stepError(r.error()));
    }
    return fmt::format("Put customDomain configuration succeed for bucket [{}], customDomain is [{}], requestId is [{}]",
                       bucket, cname_, r->RequestId);
  }

  StepResult remove(const std::string& bucket) {
    // Delete removes one named domain. A missing name is refused, so it is never sent as an empty
    // value.
    if (cname_.empty()) {
      logFailure("delete", bucket, "the cname is not specified");
      return std::unexpected(stepError("the cname is not specified"));
    }
    // Positional as well: the bucket comes first, then the domain, and both are strings.
    vltclient::DeleteBucketCustomDomainInput input{bucket, cname_};
    auto r = command::vltClient()->DeleteBucketCustomDomain(&input, payerOptions());
    if (!r) {
      logFailure("delete", bucket, r.error().Message());
      return std::unexpected(stepError(r.error()));
    }
    return fmt::format(
        "Delete customDomain configuration succeed for bucket [{}], customDomain is [{}], requestId is [{}]", bucket,
        cname_, r->RequestId);
  }

  // Put reads all of these, though the last five only when a certificate name is given; delete
  // reads cname_ alone, and get reads none.
  std::string cname_, certificateName_, certificateId_, certificate_, certificateChain_, privateKey_;
};

}  // namespace

std::shared_ptr<command::Command> initCustomDomainCommand() { return std::make_shared<CustomDomainCommand>(); }

}  // namespace orvex::storagetool::listing
