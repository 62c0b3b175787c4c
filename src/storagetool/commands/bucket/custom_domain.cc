#include "storagetool/commands/bucket/custom_domain.h"

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/bucket/method_steps.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using framework::Level;
using framework::On;
using framework::OptionSpec;
using framework::OptionType;
using framework::RunContext;

struct CustomDomainArgs {
  framework::LineWords url;
  std::string method, cname, certificateName, certificateId, certificate, certificateChain, privateKey;
};

void logFailure(std::string_view step, const std::string& bucket, const std::string& error) {
  framework::doLog(Level::ERROR,
                 fmt::format("{} customDomain configuration failed for bucket [{}], error: [{}]", step, bucket, error));
}

std::unexpected<StepError> cnameMissing(std::string_view step, const std::string& bucket) {
  const std::string text(framework::texts::kCnameNotSpecified);
  logFailure(step, bucket, text);
  return std::unexpected(stepError(text));
}

StepResult getDomains(const RunContext& ctx, const std::string& bucket) {
  auto r = ctx.client->GetBucketCustomDomain(bucket, ctx.payerOptions());
  if (!r) {
    logFailure("get", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  if (!r->Domains.empty()) {
    ctx.console.line(fmt::format("{:<25}{:<20}{:<25}", "DomainName", "CreateTime", "CertificateId"));
    for (const auto& d : r->Domains) {
      ctx.console.line(
          assist::TerminalText(fmt::format("{:<25}{:<20}{:<25}", d.DomainName, d.CreateTime, d.CertificateId)));
      ctx.console.line("");
    }
  }
  return fmt::format("\nGet customDomain configuration succeed for bucket [{}], requestId is [{}], count is {}",
                     bucket, r->RequestId, r->Domains.size());
}

StepResult putDomain(const RunContext& ctx, const CustomDomainArgs& args, const std::string& bucket) {
  const std::string& cname = args.cname;
  if (cname.empty()) {
    return cnameMissing("put", bucket);
  }
  vltclient::SetBucketCustomDomainInput input;
  input.Bucket = bucket;
  input.CustomDomain = cname;
  if (!args.certificateName.empty()) {
    input.CustomDomainConfiguration =
        vltclient::CustomDomainConfiguration{args.certificateName, args.certificateId, args.certificate,
                                             args.certificateChain, args.privateKey};
  }
  auto r = ctx.client->SetBucketCustomDomain(&input, ctx.payerOptions());
  if (!r) {
    logFailure("put", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  return fmt::format("Put customDomain configuration succeed for bucket [{}], customDomain is [{}], requestId is [{}]",
                     bucket, cname, r->RequestId);
}

StepResult deleteDomain(const RunContext& ctx, const std::string& cname, const std::string& bucket) {
  if (cname.empty()) {
    return cnameMissing("delete", bucket);
  }
  vltclient::DeleteBucketCustomDomainInput input{bucket, cname};
  auto r = ctx.client->DeleteBucketCustomDomain(&input, ctx.payerOptions());
  if (!r) {
    logFailure("delete", bucket, r.error().Message());
    return std::unexpected(stepError(r.error()));
  }
  return fmt::format("Delete customDomain configuration succeed for bucket [{}], customDomain is [{}], requestId is [{}]",
                     bucket, cname, r->RequestId);
}

common::Result<> RunCustomDomain(const CustomDomainArgs& args, RunContext& ctx) {
  return RunMethodSteps(args.url, ctx, args.method,
                        {[&ctx](const std::string& b) { return getDomains(ctx, b); },
                         [&ctx, &args](const std::string& b) { return putDomain(ctx, args, b); },
                         [&ctx, &args](const std::string& b) { return deleteDomain(ctx, args.cname, b); }});
}

// The page has never listed -method, though the command takes it.
const OptionSpec kMethod{.name = "method", .type = OptionType::Text};
const OptionSpec kCname{.name = "cname", .type = OptionType::Text,
                        .help = {{"-cname=xxx", "the custom domain name of the bucket"}}};
const OptionSpec kCertificateName{.name = "certificateName", .type = OptionType::Text,
                                  .help = {{"-certificateName=xxx", "the certificate name"}}};
const OptionSpec kCertificateId{.name = "certificateId", .type = OptionType::Text,
                                .help = {{"-certificateId=xxx", "the certificate id"}}};
const OptionSpec kCertificate{
    .name = "certificate", .type = OptionType::Text,
    .help = {{"-certificate=xxx", "the certificate content may include intermediate certificates and root certificates"}}};
const OptionSpec kCertificateChain{.name = "certificateChain", .type = OptionType::Text,
                                   .help = {{"-certificateChain=xxx", "the certificate chain"}}};
const OptionSpec kPrivateKey{.name = "privateKey", .type = OptionType::Text,
                             .help = {{"-privateKey=xxx", "the certificate private key"}}};

}  // namespace

const framework::CommandSpec kCustomDomain{
    .word = "custom-domain",
    .description = "set, get, or delete the customDomain configuration of a bucket",
    .usage = {"cloud_url [options...]"},
    .summary = "set, get, or delete the customDomain configuration of a bucket",
    .syntax = {{"Syntax:",
                {"vlt://bucket", framework::Req(kCname, "xxx"), framework::Opt(kCertificateId, "xxx"),
                 framework::Opt(kCertificate, "xxx"), framework::Opt(kCertificateChain, "xxx"),
                 framework::Opt(kPrivateKey, "xxx"), framework::Opt(framework::shared::kConfig, "xxx")},
                {&framework::shared::kCredentials, &framework::shared::kPayer}}},
    .options = {On(kMethod, &CustomDomainArgs::method), On(kCname, &CustomDomainArgs::cname),
                On(kCertificateName, &CustomDomainArgs::certificateName),
                On(kCertificateId, &CustomDomainArgs::certificateId), On(kCertificate, &CustomDomainArgs::certificate),
                On(kCertificateChain, &CustomDomainArgs::certificateChain),
                On(kPrivateKey, &CustomDomainArgs::privateKey), &framework::shared::kCredentials,
                &framework::shared::kPayer},
    .words = framework::UrlIn<&CustomDomainArgs::url>(),
    .run = RunCustomDomain,
};

}  // namespace orvex::storagetool::commands::bucket
