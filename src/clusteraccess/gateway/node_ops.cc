#include "clusteraccess/gateway/sub_clients.h"

namespace orvex::clusteraccess::gateway {
namespace {

constexpr std::string_view kNodes = "/api/v3/projects/%s/clusters/%s/nodes";

std::vector<std::pair<std::string, std::string>> Ids(const NodeOption& o, bool withNode) {
  std::vector<std::pair<std::string, std::string>> ids = {{"project id", o.User.ProjectID},
                                                          {"cluster id", o.ClusterID}};
  if (withNode) ids.emplace_back("node id", o.NodeID);
  return ids;
}

// `plain`: without the client token and the throttle.
Call CreateCall(std::string path, const nlohmann::json& node, const NodeCreateOption& opt, bool plain) {
  Call c{.method = "POST", .path = std::move(path), .ids = Ids(opt.Node, false)};
  c.query = {{"nodepoolScaleUp", opt.NodePoolScaleUp}, {"nodepoolID", opt.Node.NodePoolID},
             {"nodeFixSuffixName", opt.NodeFixSuffixName}};
  if (!plain) {
    c.headers = {{"X-Client-Token", opt.ClientToken}};
    c.throttle = opt.Node.Throttle;
  }
  c.body = node;
  c.decodeErrorPrefix = "parse create node resp error: ";
  return c;
}

}  // namespace

common::Result<void> NodesClient::Get(Auth auth, const NodeOption& opt, CallResult& out) const {
  Call c{.method = "GET", .path = std::string(kNodes) + "/%s", .ids = Ids(opt, true), .throttle = opt.Throttle};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodesClient::List(Auth auth, const NodeOption& opt, CallResult& out) const {
  Call c{.method = "GET", .path = std::string(kNodes), .ids = Ids(opt, false), .throttle = opt.Throttle};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodesClient::Reset(Auth auth, const NodeResetOption& opt, CallResult& out) const {
  Call c{.method = "POST", .path = std::string(kNodes) + "/reset", .ids = Ids(opt.Node, false), .body = opt.ResetList,
         .decodeErrorPrefix = "parse reset node resp error: "};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodesClient::Delete(Auth auth, const NodeDeleteOption& opt, CallResult& out) const {
  Call c{.method = "DELETE", .path = std::string(kNodes) + "/%s", .ids = Ids(opt.Node, true)};
  c.query = {{"mode", opt.DeleteMode}, {"nodepoolScaleDown", opt.NodePoolScaleDown}, {"nodepoolID", opt.Node.NodePoolID}};
  c.headers = {{"X-QKEIdentity-RequestedBy", opt.Requester}};
  c.throttle = opt.Node.Throttle;
  c.decodeErrorPrefix = "parse delete node resp error: ";
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodesClient::Create(Auth auth, const nlohmann::json& node, const NodeCreateOption& opt,
                                         CallResult& out) const {
  return Perform(*rest_, auth, CreateCall(std::string(kNodes), node, opt, false), out);
}

common::Result<void> NodesClient::Remove(Auth auth, const NodeRemoveOption& opt, CallResult& out) const {
  Call c{.method = "PUT", .path = std::string(kNodes) + "/operation/remove", .ids = Ids(opt.Node, false)};
  c.query = {{"nodepoolScaleDown", opt.NodePoolScaleDown}, {"nodepoolID", opt.Node.NodePoolID},
             {"nodeID", opt.Node.NodeID}};
  c.body = opt.Task;
  c.decodeErrorPrefix = "parse remove nodes resp error: ";
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodesClient::CreateNode(Auth auth, const nlohmann::json& node, const NodeCreateOption& opt,
                                             CallResult& out) const {
  Call c = CreateCall("/qke/v1/internal/projects/%s/clusters/%s/nodes", node, opt, false);
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodesClient::CreatePeriodNode(Auth auth, const nlohmann::json& node, const NodeCreateOption& opt,
                                                   CallResult& out) const {
  return Perform(*rest_, auth, CreateCall("/qke/v1/internal/projects/%s/clusters/%s/periodnodes", node, opt, true), out);
}

common::Result<void> NodePoolClient::Get(Auth auth, const NodePoolOption& opt, CallResult& out) const {
  Call c{.method = "GET", .path = "/api/v3/projects/%s/clusters/%s/nodepools/%s",
         .ids = {{"project id", opt.User.ProjectID}, {"cluster id", opt.ClusterID}, {"node pool id", opt.NodePoolID}}};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodePoolClient::List(Auth auth, const NodePoolOption& opt, CallResult& out) const {
  Call c{.method = "GET", .path = "/api/v3/projects/%s/clusters/%s/nodepools",
         .ids = {{"project id", opt.User.ProjectID}, {"cluster id", opt.ClusterID}}};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> NodePoolClient::Update(Auth auth, const nlohmann::json& pool, const NodePoolUpdateOption& opt,
                                            CallResult& out) const {
  Call c{.method = "PUT", .path = "/api/v3/projects/%s/clusters/%s/nodepools/%s",
         .ids = {{"project id", opt.Pool.User.ProjectID}, {"cluster id", opt.Pool.ClusterID},
                 {"node pool id", opt.Pool.NodePoolID}}};
  if (opt.LastModifiedTime) c.query = {{"lastModifiedTime", std::to_string(*opt.LastModifiedTime)}};
  c.body = pool;
  return Perform(*rest_, auth, c, out);
}

}  // namespace orvex::clusteraccess::gateway
