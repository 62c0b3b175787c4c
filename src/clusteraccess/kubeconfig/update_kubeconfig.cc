/*
 * Fetches one cluster's details over the gateway and merges a cluster entry, a user entry and a
 * context for it into a kubeconfig file. Cmd binds the flags to an Options object and hands it to
 * GenerateOrUpdateKubeconfig, which checks it, fetches the cluster, fills in the defaults, loads
 * the file and gathers the server, certificate and user settings. WithEntries then builds the new
 * document in memory, and Write stores it as the last step. Options is shared state: the run fills
 * its empty fields in place, and Cmd prints those same fields afterwards.
 */
#include "clusteraccess/kubeconfig/update_kubeconfig.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "clusteraccess/clusterapi/endpoints.h"
#include "clusteraccess/gateway/qke_client.h"
#include "clusteraccess/kubeconfig/kubeconfig_file.h"
#include "clusteraccess/kubeconfig/yaml_writer.h"
#include "clusteraccess/region/region.h"
#include "clusteraccess/rest/http_clients.h"
#include "clusteraccess/signer/credential_signer.h"
#include "util/base64.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

common::Result<void> Failure(std::string message) { return common::Fail(common::CliErrorType{std::move(message)}); }

common::Result<clusterapi::Cluster> getCluster(const Options& o) {
  // The client gets raw pointers to the signer and the HTTP client, so both are held in locals
  // that live until the request has finished.
  auto auth = signer::NewCredentialSigner(o.AK, o.SK, o.ProjectID, o.SecurityToken);
  auto http = rest::NewCommandClient(o.TLSVerify);
  auto client = gateway::NewQKEClient(o.Endpoint, http.get(), nullptr);
  gateway::ClusterResult result;
  if (auto r = client->Clusters().Get(auth.get(), {{o.ProjectID, {}}, o.ClusterID}, result); !r) {
    return common::Fail(r.error());
  }
  // The result is a member of a local object, which C++ doesn't move implicitly on return; without
  // std::move the cluster would be copied.
  return std::move(result.Cluster);
}

// Picks the one address the kubeconfig will name. There is no fallback from one kind to the other:
// with External set and only an internal address known, the run fails instead of writing an
// address the user didn't ask for.
common::Result<std::string> generateClusterEndpoint(const clusterapi::Cluster& c, const Options& o) {
  const clusterapi::EndpointPair e = clusterapi::GetEndpoints(c.Endpoints());
  if (o.External) {
    if (e.external.empty()) return common::Fail(common::CliErrorType{"cluster does not have external endpoint"});
    return e.external;
  }
  if (e.internal.empty()) return common::Fail(common::CliErrorType{"cluster does not have internal endpoint"});
  return e.internal;
}

common::Result<std::string> ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink adds no terminating NUL and silently cuts a path that is too long. A count equal to
  // the buffer size may therefore be a cut path and is refused, so 4095 bytes is the longest path
  // accepted.
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) {
    return common::Fail(common::CliErrorType{std::string("readlink /proc/self/exe: ") + std::strerror(errno)});
  }
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// Builds a user that holds no key itself. The Kubernetes client runs the named command when it
// needs a credential, and the arguments carry only the region, cluster ID and project ID; AK, SK
// and the security token are not written to the file.
common::Result<YAML::Node> generateAuthInfo(const Options& o) {
  // An absolute path to the running binary keeps the entry independent of PATH and of the
  // directory kubectl is started from. Moving the binary later means running the command again.
  auto exe = ExecutablePath();
  if (!exe) return common::Fail(common::CliErrorType{"get the binary filepath failed: " + exe.error().Error()});
  YAML::Node exec(YAML::NodeType::Map);
  exec["apiVersion"] = "client.authentication.k8s.io/v1";
  exec["command"] = *exe;
  YAML::Node args(YAML::NodeType::Sequence);
  for (const std::string& a : {std::string("QKE"), std::string("token"), "--region=" + o.Region,
                               "--cluster-id=" + o.ClusterID, "--project-id=" + o.ProjectID}) {
    args.push_back(a);
  }
  exec["args"] = args;
  // The v1 exec API requires interactiveMode. IfAvailable lets the command use standard input when
  // there is one and still run when there is none.
  exec["interactiveMode"] = "IfAvailable";
  YAML::Node user(YAML::NodeType::Map);
  user["exec"] = exec;
  return user;
}

// The cluster settings pointed at `server` with the cluster's certificate,
// or without verification. A certificate-authority file named before would
// stand beside the new data, which kubectl refuses, so it goes.
YAML::Node ClusterSettings(const YAML::Node& old, const std::string& server, const std::string& caData,
                           bool skipVerify) {
  // An edit with a value sets that member and one with nullopt removes it. Members not listed,
  // such as proxy-url, are carried over from the old settings.
  std::vector<MemberEdit> edits = {{"server", YAML::Node(server)}, {"certificate-authority", std::nullopt}};
  if (skipVerify) {
    // The Kubernetes client refuses certificate data beside insecure-skip-tls-verify, so each
    // branch removes the member that the other one sets. PlainScalar is needed for the flag: a
    // string node "true" would be written in quotes and read back as a string, not a bool.
    edits.push_back({"certificate-authority-data", std::nullopt});
    edits.push_back({"insecure-skip-tls-verify", PlainScalar("true")});
  } else {
    edits.push_back({"certificate-authority-data", YAML::Node(caData)});
    edits.push_back({"insecure-skip-tls-verify", std::nullopt});
  }
  return WithMembers(old, edits);
}

// The configuration with the three entries and the current context stored.
// The loader has checked the shapes these edits rely on; a yaml-cpp failure
// left over still ends as an error, with nothing written.
common::Result<YAML::Node> WithEntries(const YAML::Node& config, const Options& o, const std::string& name,
                                       const std::string& server, const std::string& caData,
                                       const YAML::Node& user) {
  try {
    // Verification is dropped only for the external address. With External false,
    // ExternalTLSVerify=false has no effect: false && true is false, and the certificate data is
    // written.
    const YAML::Node cluster = ClusterSettings(EntryMember(config, "clusters", name, "cluster"), server, caData,
                                               o.External && !o.ExternalTLSVerify);
    YAML::Node context(YAML::NodeType::Map);
    context["cluster"] = name;
    context["user"] = o.UserName;
    std::vector<MemberEdit> header;
    // Header members are added only when missing, so values already in the file stay.
    if (!config["apiVersion"]) header.push_back({"apiVersion", YAML::Node("v1")});
    if (!config["kind"]) header.push_back({"kind", YAML::Node("Config")});
    const YAML::Node base = WithMembers(config, header);
    // Each step starts from the result of the one before; passing an earlier node would lose the
    // edits in between. The cluster entry was merged with its old settings above, while the user
    // and context are replaced whole, so an old token or client key doesn't stay beside the exec
    // settings.
    const YAML::Node withCluster = WithEntryMember(base, "clusters", name, "cluster", cluster);
    const YAML::Node withUser = WithEntryReplaced(withCluster, "users", o.UserName, "user", user);
    const YAML::Node withContext = WithEntryReplaced(withUser, "contexts", o.ContextName, "context", context);
    return WithMembers(withContext, {{"current-context", YAML::Node(o.ContextName)}});
  } catch (const std::exception& e) {
    return common::Fail(common::CliErrorType{std::string("failed to update kubeconfig: ") + e.what()});
  }
}

}  // namespace

common::Result<void> Options::Validate() const {
  // The first empty value in this order decides the message. An empty region is reported as
  // missing here, before its form is looked at.
  for (auto [value, what] : {std::pair{&ClusterID, "cluster-id"}, std::pair{&AK, "ak"}, std::pair{&SK, "sk"},
                             std::pair{&Region, "region"}}) {
    if (value->empty()) return Failure(std::string(what) + " is required");
  }
  return region::Validate(Region);
}

void Options::SetDefaults(const clusterapi::Cluster& cluster) {
  if (OutputPath.empty()) {
    const char* home = std::getenv("HOME");
    // With HOME=/home/a this gives /home/a/.kube/config. With HOME unset or empty the path is
    // relative to the working directory.
    OutputPath = std::string(home != nullptr && *home != '\0' ? home : "./") + "/.kube/config";
  }
  if (ContextName.empty()) ContextName = cluster.Name() + "-context";
  if (UserName.empty()) UserName = cluster.Name() + "-user";
}

common::Result<void> GenerateOrUpdateKubeconfig(Options& o) {
  if (auto r = o.Validate(); !r) return r;
  // Comes after Validate because the region becomes part of the endpoint's host name. An endpoint
  // given by flag is kept.
  if (o.Endpoint.empty()) o.Endpoint = region::QkeEndpoint(o.Region);
  auto cluster = getCluster(o);
  if (!cluster) return Failure("failed to get cluster detail: " + cluster.error().Error());
  // Needs the fetched cluster, since a cluster named "prod" gives "prod-context" and "prod-user".
  // The later steps read these names from the options.
  o.SetDefaults(*cluster);
  if (auto r = MakeDirs(std::filesystem::path(o.OutputPath).parent_path().string()); !r) {
    return Failure("failed to create output directory: " + r.error().Error());
  }
  auto config = Load(o.OutputPath);
  if (!config) return Failure("failed to load existing kubeconfig: " + config.error().Error());
  const std::string name = cluster->Name();
  auto server = generateClusterEndpoint(*cluster, o);
  if (!server) return common::Fail(server.error());
  // Decoding and encoding again checks the data and drops its line breaks, so the file gets one
  // unbroken base64 string.
  auto ca = util::Base64Decode(cluster->CertificateAuthorityData(), {.skipLineBreaks = true});
  if (!ca) return Failure("decode cluster CA failed: illegal base64 data");
  auto user = generateAuthInfo(o);
  if (!user) return Failure("genarate authInfo failed: " + user.error().Error());

  auto updated = WithEntries(*config, o, name, *server, util::Base64Encode(*ca), *user);
  if (!updated) return common::Fail(updated.error());
  return Write(o.OutputPath, *updated);
}

std::unique_ptr<cmdline::Command> Cmd() {
  // The flags hold plain pointers into this object. The Run closure shares its ownership, which
  // keeps it alive after Cmd returns.
  auto o = std::make_shared<Options>();
  auto cmd = std::make_unique<cmdline::Command>();
  cmd->Use = "update-kubeconfig";
  cmd->Short = "Generate or update kubeconfig file for QKE cluster";
  cmd->Long =
      "Generate or update a kubeconfig file with QKE authentication.\nSupports multi-cluster management and preserves "
      "existing configurations.";
  cmd->AddText("cluster-id", &o->ClusterID, "", "QKE cluster ID");
  cmd->AddText("ak", &o->AK, "", "Access Key ID");
  cmd->AddText("sk", &o->SK, "", "Secret Access Key");
  cmd->AddText("security-token", &o->SecurityToken, "", "Security token");
  cmd->AddText("region", &o->Region, "", "Region");
  cmd->AddText("output", &o->OutputPath, "", "Kubeconfig output path (default: ~/.kube/config)");
  cmd->AddText("context-name", &o->ContextName, "", "Context name in kubeconfig (default: {cluster-name}-context)");
  cmd->AddText("user-name", &o->UserName, "", "User name in kubeconfig (default: {cluster-name}-user)");
  cmd->AddText("project-id", &o->ProjectID, "", "Project Id");
  cmd->AddText("qke-endpoint", &o->Endpoint, "",
               "QKE API endpoint (default: " + region::QkeEndpoint("<region>") + ")");
  cmd->AddBool("external", &o->External, false, "Whether to use the external cluster endpoint");
  cmd->AddBool("external-tls-verify", &o->ExternalTLSVerify, true,
               "Whether enable tls verify when use the external cluster endpoint");
  // The ak and sk flags are not marked; Validate reports them when they are empty.
  for (const char* name : {"cluster-id", "region", "project-id"}) cmd->MarkRequired(name);
  o->TLSVerify = true;
  cmd->Run = [o](cmdline::Command& self, const std::vector<std::string>&) -> common::Result<void> {
    if (auto r = GenerateOrUpdateKubeconfig(*o); !r) return r;
    // The default context and user names are made from the cluster's name.
    std::ostream& out = self.Out();
    out << "Successfully generated/updated kubeconfig at: " << o->OutputPath << "\n"
        << "Context: " << cmdline::TerminalText(out, o->ContextName) << "\n"
        << "Cluster: " << o->ClusterID << "\n"
        << "User: " << cmdline::TerminalText(out, o->UserName) << "\n";
    return {};
  };
  return cmd;
}

}  // namespace orvex::clusteraccess::kubeconfig
