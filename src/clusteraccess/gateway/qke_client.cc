#include "clusteraccess/gateway/qke_client.h"

#include "clusteraccess/gateway/error_response.h"
#include "clusteraccess/gateway/path_ids.h"

namespace orvex::clusteraccess::gateway {
namespace {

constexpr std::string_view kServerlessPrefix = "/serverless/api/";

}  // namespace

std::string& InternalEndpointOption() {
  static std::string value = "https://cluster-manager.kube-system.svc:6443";
  return value;
}

Client::Client(std::string endpoint, std::string internalEndpoint, model::HttpClient* http,
               const rest::AuthProvider* auth)
    : public_{std::move(endpoint), http, auth},
      internal_{std::move(internalEndpoint), http, auth},
      clusters_(&public_),
      configFiles_(&public_),
      jobs_(&public_),
      nodeInternal_(&internal_),
      nodes_(&public_),
      nodePools_(&public_),
      podIdentity_(&public_),
      rollbackDomains_(&public_) {}

std::unique_ptr<Client> NewQKEClient(const std::string& endpoint, model::HttpClient* http,
                                     const rest::AuthProvider* auth) {
  return std::make_unique<Client>(endpoint, InternalEndpointOption(), http, auth);
}

rest::Request ClustersClient::Build(std::string_view path, const rest::AuthProvider* auth) const {
  std::string p(path);
  if (isServerless_ && p.starts_with("/api/")) p = std::string(kServerlessPrefix) + p.substr(5);
  rest::Request r = rest_->NewRequest();
  r.WithMethod("GET").WithPath(p).WithHeader("Content-Type", {std::string(kJsonUtf8)});
  r.WithAuthProvider(auth);
  return r;
}

common::Result<void> ClustersClient::Get(const rest::AuthProvider* auth, const GeneralOption& opt,
                                         ClusterResult& result) const {
  auto project = PathSegment("project id", opt.User.ProjectID);
  if (!project) return common::Fail(project.error());
  auto cluster = PathSegment("cluster id", opt.ClusterID);
  if (!cluster) return common::Fail(cluster.error());
  rest::Request r = Build("/api/v3/projects/{project_id}/clusters/{cluster_id}", auth);
  r.WithPathParam("project_id", *project).WithPathParam("cluster_id", *cluster);
  QKEErrorResponse decoder;
  if (auto sent = result.Response.PerformRequest(r, &decoder); !sent) return sent;
  auto decoded = clusterapi::Cluster::Decode(result.Response.Body);
  if (!decoded) return common::Fail(common::CliErrorType{"get cluster error: " + decoded.error().Error()});
  result.Cluster = std::move(*decoded);
  return {};
}

common::Result<void> ClustersClient::List(const rest::AuthProvider* auth, const UserOption& opt,
                                          ClusterListResult& result) const {
  auto project = PathSegment("project id", opt.ProjectID);
  if (!project) return common::Fail(project.error());
  rest::Request r = Build("/api/v3/projects/{project_id}/clusters", auth);
  r.WithPathParam("project_id", *project);
  QKEErrorResponse decoder;
  if (auto sent = result.Response.PerformRequest(r, &decoder); !sent) return sent;
  auto decoded = clusterapi::ClusterList::Decode(result.Response.Body);
  if (!decoded) return common::Fail(common::CliErrorType{"list clusters error: " + decoded.error().Error()});
  result.List = std::move(*decoded);
  return {};
}

}  // namespace orvex::clusteraccess::gateway
