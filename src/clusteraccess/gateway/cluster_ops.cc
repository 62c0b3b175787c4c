#include "clusteraccess/gateway/sub_clients.h"

namespace orvex::clusteraccess::gateway {
namespace {

constexpr std::string_view kRollingUpdate = "/api/v3/projects/%s/clusters/%s/controlplane/rollingupdate";

std::vector<std::pair<std::string, std::string>> ProjectCluster(const std::string& project, const std::string& cluster) {
  return {{"project id", project}, {"cluster id", cluster}};
}

common::Result<std::string> JobIdOf(const CallResult& out) {
  auto it = out.Payload.find("jobId");
  return it != out.Payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

common::Result<void> Configs(const rest::RESTClient& rest, Auth auth, const ConfigFileOption& opt, std::string path,
                             bool withTargetVersion, std::string decodeError, CallResult& out) {
  Call c{.method = "GET", .path = std::move(path)};
  c.query = {{"projectID", opt.User.ProjectID}, {"clusterID", opt.ClusterID}, {"type", opt.Type}};
  if (withTargetVersion) c.query.emplace_back("targetVersion", opt.TargetVersion);
  c.decodeErrorPrefix = std::move(decodeError);
  return Perform(rest, auth, c, out);
}

}  // namespace

common::Result<std::string> ClusterExtras::ControlPlaneRollingUpdate(Auth auth, const GeneralOption& opt,
                                                                     const nlohmann::json& req, CallResult& out) const {
  Call c{.method = "POST", .path = std::string(kRollingUpdate), .ids = ProjectCluster(opt.User.ProjectID, opt.ClusterID),
         .contentType = std::string(kJsonUtf8), .body = req, .errorDecoder = false,
         .decodeErrorPrefix = "get job error: "};
  if (auto r = Perform(*rest_, auth, c, out); !r) return common::Fail(r.error());
  return JobIdOf(out);
}

common::Result<std::string> ClusterExtras::RetryControlPlaneRollingUpdate(Auth auth, const GeneralOption& opt,
                                                                          CallResult& out) const {
  Call c{.method = "PUT", .path = std::string(kRollingUpdate), .ids = ProjectCluster(opt.User.ProjectID, opt.ClusterID),
         .contentType = std::string(kJsonUtf8), .errorDecoder = false, .decodeErrorPrefix = "get job error: "};
  if (auto r = Perform(*rest_, auth, c, out); !r) return common::Fail(r.error());
  return JobIdOf(out);
}

common::Result<void> ClusterExtras::GetMasters(Auth auth, const GeneralOption& opt, CallResult& out) const {
  Call c{.method = "GET", .path = "/api/v2/projects/%s/clusters/%s/masters",
         .ids = ProjectCluster(opt.User.ProjectID, opt.ClusterID), .contentType = std::string(kJsonUtf8),
         .sendErrorPrefix = "get masters error: ", .decodeErrorPrefix = "unmarshal masters error: "};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> ConfigFileClient::CompleteComponentCert(Auth auth, const std::string& projectID,
                                                             const std::string& clusterID, CallResult& out) const {
  Call c{.method = "POST", .path = "/api/v3/projects/%s/clusters/%s/credentials/complete",
         .ids = ProjectCluster(projectID, clusterID), .headers = {{"Accept", std::string(kJson)}}, .decodeBody = false};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> ConfigFileClient::GetPackageConfigs(Auth auth, const ConfigFileOption& opt, CallResult& out) const {
  return Configs(*rest_, auth, opt, "/clustermgr/api/v2/packageConfigs", true, "parse get packageConfs resp error: ", out);
}

common::Result<void> ConfigFileClient::GetAgentConfigs(Auth auth, const ConfigFileOption& opt, CallResult& out) const {
  return Configs(*rest_, auth, opt, "/clustermgr/api/v2/agentConfigs", false, "parse get agentConfs resp error: ", out);
}

common::Result<void> ConfigFileClient::GetPackageLists(Auth auth, const ConfigFileOption& opt, CallResult& out) const {
  return Configs(*rest_, auth, opt, "/clustermgr/api/v2/packages", true, "parse get packages resp error: ", out);
}

common::Result<void> ConfigFileClient::GetServerConfig(Auth auth, CallResult& out) const {
  Call c{.method = "GET", .path = "/api/v2/serverconfig", .decodeErrorPrefix = "parse get server config resp error: "};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> JobClient::Get(Auth auth, const JobOption& opt, CallResult& out) const {
  Call c{.method = "GET", .path = "/api/v3/projects/%s/jobs/%s",
         .ids = {{"project id", opt.User.ProjectID}, {"job id", opt.JobID}}, .throttle = opt.Throttle};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> JobClient::List(Auth auth, const JobListOption& opt, CallResult& out) const {
  Call c{.method = "GET", .path = "/api/v2/projects/%s/jobs", .ids = {{"project id", opt.User.ProjectID}},
         .contentType = std::string(kJsonUtf8),
         .query = {{"clusterid", opt.ClusterID}, {"jobtype", opt.JobType}, {"status", opt.Status}},
         .sendErrorPrefix = "list jobs error: ", .decodeErrorPrefix = "unmarshal jobs error: "};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> RollbackDomainsClient::Get(Auth auth, CallResult& out) const {
  Call c{.method = "GET", .path = "/v1/qke/enforce-pdp5-rollback-domains", .contentType = std::string(kJsonUtf8),
         .decodeErrorPrefix = "unmarshal body error: "};
  return Perform(*rest_, auth, c, out);
}

}  // namespace orvex::clusteraccess::gateway
