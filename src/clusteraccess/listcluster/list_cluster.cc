#include "clusteraccess/listcluster/list_cluster.h"

#include <fmt/format.h>

#include "clusteraccess/clusterapi/endpoints.h"
#include "clusteraccess/gateway/qke_client.h"
#include "clusteraccess/region/region.h"
#include "clusteraccess/rest/http_clients.h"
#include "clusteraccess/signer/credential_signer.h"

namespace orvex::clusteraccess::listcluster {
namespace {

// Padded to terminal columns (a wide character counts two), as the storage
// tool's tables are: a name in CJK characters keeps its row in line.
std::string Row(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                const std::string& e) {
  return fmt::format("{:<40} {:<40} {:<15} {:<15} {:<20}\n", a, b, c, d, e);
}

}  // namespace

common::Result<std::vector<clusterapi::Cluster>> ListCluster(Options o) {
  const std::pair<const std::string*, const char*> checks[] = {
      {&o.AK, "Access Key ID (AK) is required"},
      {&o.SK, "Secret Access Key (SK) is required"},
      {&o.Region, "Region is required"},
      {&o.ProjectID, "Project ID is required"},
  };
  for (auto [value, message] : checks) {
    if (value->empty()) return common::Fail(common::CliErrorType{message});
  }
  if (auto r = region::Validate(o.Region); !r) return common::Fail(r.error());
  if (o.Endpoint.empty()) o.Endpoint = region::QkeEndpoint(o.Region);
  auto http = rest::NewCommandClient(o.TLSVerify);
  auto client = gateway::NewQKEClient(o.Endpoint, http.get(), nullptr);
  auto auth = signer::NewCredentialSigner(o.AK, o.SK, o.ProjectID, o.SecurityToken);
  gateway::ClusterListResult result;
  if (auto r = client->Clusters().List(auth.get(), {o.ProjectID, {}}, result); !r) return common::Fail(r.error());
  return std::move(result.List.Items);
}

std::string FormatAccess(const clusterapi::Cluster& c) {
  const clusterapi::EndpointPair e = clusterapi::GetEndpoints(c.Endpoints());
  if (!e.internal.empty() && !e.external.empty()) return "Internal/External";
  if (!e.internal.empty()) return "Internal";
  if (!e.external.empty()) return "External";
  return "";
}

void FprintClusters(std::ostream& out, const std::vector<clusterapi::Cluster>& clusters) {
  if (clusters.empty()) {
    out << "No clusters found in the specified region.\n";
    return;
  }
  out << Row("UID", "NAME", "VERSION", "STATUS", "ACCESS") << std::string(130, '-') << "\n";
  // The fields are the service's: escaped on a terminal.
  auto shown = [&out](const std::string& field) { return cmdline::TerminalText(out, field); };
  for (const auto& c : clusters) {
    out << Row(shown(c.Uid()), shown(c.Name()), shown(c.Version()), shown(c.Phase()), FormatAccess(c));
  }
}

std::unique_ptr<cmdline::Command> Cmd() {
  auto o = std::make_shared<Options>();
  auto cmd = std::make_unique<cmdline::Command>();
  cmd->Use = "list-cluster";
  cmd->Short = "List QKE clusters";
  cmd->Long = "List available QKE clusters in the specified region.";
  cmd->AddText("ak", &o->AK, "", "Access Key ID");
  cmd->AddText("sk", &o->SK, "", "Secret Access Key");
  cmd->AddText("security-token", &o->SecurityToken, "", "Security token");
  cmd->AddText("region", &o->Region, "", "Region");
  cmd->AddText("project-id", &o->ProjectID, "", "Project Id");
  cmd->AddText("qke-endpoint", &o->Endpoint, "",
               "QKE API endpoint (default: " + region::QkeEndpoint("<region>") + ")");
  for (const char* name : {"ak", "sk", "region", "project-id"}) cmd->MarkRequired(name);
  o->TLSVerify = true;
  cmd->Run = [o](cmdline::Command& self, const std::vector<std::string>&) -> common::Result<void> {
    auto clusters = ListCluster(*o);
    if (!clusters) return common::Fail(clusters.error());
    FprintClusters(self.Out(), *clusters);
    return {};
  };
  return cmd;
}

}  // namespace orvex::clusteraccess::listcluster
