// The sub-clients of the cluster service that the commands do not use: the
// cluster's other operations, configuration files, jobs, nodes (public and
// internal), node pools, pod identity associations and rollback domains.
// Each operation is one Call; payloads are kept as decoded JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clusteraccess/gateway/call.h"

namespace orvex::clusteraccess::gateway {

using Auth = const rest::AuthProvider*;

struct JobOption {
  UserOption User;
  std::string JobID;
  rest::RateLimiter* Throttle = nullptr;
};
struct JobListOption {
  UserOption User;
  std::string ClusterID, JobType, Status;
};
struct NodeOption {
  UserOption User;
  std::string ClusterID, NodeID, NodePoolID;
  rest::RateLimiter* Throttle = nullptr;
};
struct NodeCreateOption {
  NodeOption Node;
  std::string NodePoolScaleUp, NodeFixSuffixName, ClientToken;
};
struct NodeDeleteOption {
  NodeOption Node;
  std::string DeleteMode, NodePoolScaleDown, Requester;
};
struct NodeRemoveOption {
  NodeOption Node;
  std::string NodePoolScaleDown;
  nlohmann::json Task;
};
struct NodeResetOption {
  NodeOption Node;
  nlohmann::json ResetList;
};
struct NodePoolOption {
  UserOption User;
  std::string ClusterID, NodePoolID;
};
struct NodePoolUpdateOption {
  NodePoolOption Pool;
  std::optional<int64_t> LastModifiedTime;
};
struct ConfigFileOption {
  UserOption User;
  std::string ClusterID, Type, TargetVersion;
};
struct PodIdentityOption {
  std::string ProjectID, ClusterID, AssociationID;
  nlohmann::json Spec;     // create: namespace, serviceAccount, agencyName, tags
  std::string AgencyName;  // update
};

// Operations of the cluster sub-client beyond Get and List.
class ClusterExtras {
 public:
  explicit ClusterExtras(const rest::RESTClient* rest) : rest_(rest) {}
  // The job id of the started rolling update of the control plane.
  common::Result<std::string> ControlPlaneRollingUpdate(Auth auth, const GeneralOption& opt, const nlohmann::json& req,
                                                        CallResult& out) const;
  common::Result<std::string> RetryControlPlaneRollingUpdate(Auth auth, const GeneralOption& opt, CallResult& out) const;
  common::Result<void> GetMasters(Auth auth, const GeneralOption& opt, CallResult& out) const;

 private:
  const rest::RESTClient* rest_;
};

class ConfigFileClient {
 public:
  explicit ConfigFileClient(const rest::RESTClient* rest) : rest_(rest) {}
  common::Result<void> CompleteComponentCert(Auth auth, const std::string& projectID, const std::string& clusterID,
                                             CallResult& out) const;
  common::Result<void> GetPackageConfigs(Auth auth, const ConfigFileOption& opt, CallResult& out) const;
  common::Result<void> GetAgentConfigs(Auth auth, const ConfigFileOption& opt, CallResult& out) const;
  common::Result<void> GetPackageLists(Auth auth, const ConfigFileOption& opt, CallResult& out) const;
  common::Result<void> GetServerConfig(Auth auth, CallResult& out) const;

 private:
  const rest::RESTClient* rest_;
};

class JobClient {
 public:
  explicit JobClient(const rest::RESTClient* rest) : rest_(rest) {}
  common::Result<void> Get(Auth auth, const JobOption& opt, CallResult& out) const;
  common::Result<void> List(Auth auth, const JobListOption& opt, CallResult& out) const;

 private:
  const rest::RESTClient* rest_;
};

class NodesClient {
 public:
  explicit NodesClient(const rest::RESTClient* rest) : rest_(rest) {}
  common::Result<void> Get(Auth auth, const NodeOption& opt, CallResult& out) const;
  common::Result<void> List(Auth auth, const NodeOption& opt, CallResult& out) const;
  common::Result<void> Reset(Auth auth, const NodeResetOption& opt, CallResult& out) const;
  common::Result<void> Delete(Auth auth, const NodeDeleteOption& opt, CallResult& out) const;
  common::Result<void> Create(Auth auth, const nlohmann::json& node, const NodeCreateOption& opt, CallResult& out) const;
  common::Result<void> Remove(Auth auth, const NodeRemoveOption& opt, CallResult& out) const;
  // On the internal endpoint.
  common::Result<void> CreateNode(Auth auth, const nlohmann::json& node, const NodeCreateOption& opt,
                                  CallResult& out) const;
  common::Result<void> CreatePeriodNode(Auth auth, const nlohmann::json& node, const NodeCreateOption& opt,
                                        CallResult& out) const;

 private:
  const rest::RESTClient* rest_;
};

class NodePoolClient {
 public:
  explicit NodePoolClient(const rest::RESTClient* rest) : rest_(rest) {}
  common::Result<void> Get(Auth auth, const NodePoolOption& opt, CallResult& out) const;
  common::Result<void> List(Auth auth, const NodePoolOption& opt, CallResult& out) const;
  common::Result<void> Update(Auth auth, const nlohmann::json& pool, const NodePoolUpdateOption& opt,
                              CallResult& out) const;

 private:
  const rest::RESTClient* rest_;
};

class PodIdentityClient {
 public:
  explicit PodIdentityClient(const rest::RESTClient* rest) : rest_(rest) {}
  common::Result<void> CreateAssociation(Auth auth, const PodIdentityOption& opt, CallResult& out) const;
  common::Result<void> UpdateAssociation(Auth auth, const PodIdentityOption& opt, CallResult& out) const;
  common::Result<void> DeleteAssociation(Auth auth, const PodIdentityOption& opt, CallResult& out) const;
  common::Result<void> ListAssociation(Auth auth, const PodIdentityOption& opt, CallResult& out) const;
  common::Result<void> GetAssociation(Auth auth, const PodIdentityOption& opt, CallResult& out) const;

 private:
  const rest::RESTClient* rest_;
};

class RollbackDomainsClient {
 public:
  explicit RollbackDomainsClient(const rest::RESTClient* rest) : rest_(rest) {}
  common::Result<void> Get(Auth auth, CallResult& out) const;

 private:
  const rest::RESTClient* rest_;
};

}  // namespace orvex::clusteraccess::gateway
