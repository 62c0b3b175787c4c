// The typed client of the cluster service's REST API: one aggregate that
// hands out the eight sub-clients. Each operation builds one request, signs
// it with the caller's provider and decodes the JSON answer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "clusteraccess/clusterapi/cluster.h"
#include "clusteraccess/gateway/sub_clients.h"

namespace orvex::clusteraccess::gateway {

struct ClusterResult {
  rest::Result Response;
  clusterapi::Cluster Cluster;
};

struct ClusterListResult {
  rest::Result Response;
  clusterapi::ClusterList List;
};

class ClustersClient : public ClusterExtras {
 public:
  explicit ClustersClient(const rest::RESTClient* rest) : ClusterExtras(rest), rest_(rest) {}

  // GET /api/v3/projects/{project_id}/clusters/{cluster_id}. Fails with the
  // request's error, an id refused by PathSegment, or "get cluster error: <cause>"
  // for a body that does not decode. `result` keeps the response either way.
  common::Result<void> Get(const rest::AuthProvider* auth, const GeneralOption& opt, ClusterResult& result) const;
  // GET /api/v3/projects/{project_id}/clusters; "list clusters error: <cause>".
  common::Result<void> List(const rest::AuthProvider* auth, const UserOption& opt, ClusterListResult& result) const;

  const rest::RESTClient& REST() const { return *rest_; }

 private:
  rest::Request Build(std::string_view path, const rest::AuthProvider* auth) const;
  const rest::RESTClient* rest_;
  bool isServerless_ = false;
};

class Client {
 public:
  Client(std::string endpoint, std::string internalEndpoint, model::HttpClient* http, const rest::AuthProvider* auth);
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  const ClustersClient& Clusters() const { return clusters_; }
  const ConfigFileClient& ConfigFiles() const { return configFiles_; }
  const JobClient& Job() const { return jobs_; }
  // The node client on the internal endpoint.
  const NodesClient& NodeInternal() const { return nodeInternal_; }
  const NodePoolClient& NodePools() const { return nodePools_; }
  const NodesClient& Nodes() const { return nodes_; }
  const PodIdentityClient& PodIdentity() const { return podIdentity_; }
  const RollbackDomainsClient& RollbackDomains() const { return rollbackDomains_; }
  const rest::RESTClient& Public() const { return public_; }
  const rest::RESTClient& Internal() const { return internal_; }

 private:
  rest::RESTClient public_, internal_;
  ClustersClient clusters_;
  ConfigFileClient configFiles_;
  JobClient jobs_;
  NodesClient nodeInternal_, nodes_;
  NodePoolClient nodePools_;
  PodIdentityClient podIdentity_;
  RollbackDomainsClient rollbackDomains_;
};

// The process-wide "qke-internal-endpoint" option: the in-cluster address of
// the cluster manager, read each time an aggregate is built.
std::string& InternalEndpointOption();

// The aggregate for `endpoint`; no validation, no traffic.
std::unique_ptr<Client> NewQKEClient(const std::string& endpoint, model::HttpClient* http,
                                     const rest::AuthProvider* auth);

}  // namespace orvex::clusteraccess::gateway
