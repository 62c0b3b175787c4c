#include "clusteraccess/token/token_command.h"

#include "clusteraccess/region/region.h"
#include "model/sign_aksk.h"

namespace orvex::clusteraccess::token {
namespace {

constexpr auto kLifetime = std::chrono::seconds(840);

common::Result<void> ValidateOptions(const Options& o) {
  for (auto [value, what] : {std::pair{&o.Generate.AK, "ak"}, std::pair{&o.Generate.SK, "sk"},
                             std::pair{&o.Region, "region"}, std::pair{&o.Generate.ProjectID, "project-id"},
                             std::pair{&o.Generate.ClusterID, "cluster-id"}}) {
    if (value->empty()) return common::Fail(common::CliErrorType{std::string(what) + " is required"});
  }
  return region::Validate(o.Region);
}

common::Result<void> executeToken(cmdline::Command& cmd, const Options& o) {
  auto t = GenerateToken(o);
  if (!t) return common::Fail(t.error());
  if (o.TokenOnly) {
    cmd.Out() << t->Token << "\n";
    return {};
  }
  auto json = FormatJSON(*t);
  if (!json) return common::Fail(json.error());
  cmd.Out() << *json << "\n";
  return {};
}

}  // namespace

common::Result<Token> GenerateToken(Options o) {
  if (auto r = ValidateOptions(o); !r) return common::Fail(r.error());
  if (o.Generate.STSEndpoint.empty()) o.Generate.STSEndpoint = region::StsEndpoint(o.Region);
  const auto signedAt = model::SignNow();
  auto text = GeneratePresignedToken(o.Generate);
  if (!text) return common::Fail(text.error());
  return Token{std::move(*text), signedAt + kLifetime};
}

std::unique_ptr<cmdline::Command> Cmd() {
  auto o = std::make_shared<Options>();
  auto cmd = std::make_unique<cmdline::Command>();
  cmd->Use = "token";
  cmd->Short = "Generate Kubernetes authentication token";
  cmd->Long =
      "Generate a Kubernetes ExecCredential format authentication token using \nIAM credentials. This token can be "
      "used with kubectl or other \nKubernetes tools for authentication.";
  TokenGenerateOptions& g = o->Generate;
  cmd->AddText("ak", &g.AK, "", "Access Key ID");
  cmd->AddText("sk", &g.SK, "", "Secret Access Key");
  cmd->AddText("security-token", &g.SecurityToken, "", "Security token");
  cmd->AddText("cluster-id", &g.ClusterID, "", "QKE Cluster Id");
  cmd->AddText("project-id", &g.ProjectID, "", "Project Id");
  cmd->AddText("region", &o->Region, "", "Region");
  cmd->AddText("sts-endpoint", &g.STSEndpoint, "", "STS endpoint (default: " + region::StsEndpoint("<region>") + ")");
  cmd->AddBool("token-only", &o->TokenOnly, false, "Output only the token string");
  for (const char* name : {"cluster-id", "project-id", "region"}) cmd->MarkRequired(name);
  cmd->Run = [o](cmdline::Command& self, const std::vector<std::string>&) { return executeToken(self, *o); };
  return cmd;
}

}  // namespace orvex::clusteraccess::token
