// `orvex qke update-kubeconfig`: writes a cluster, a user whose credential
// comes from this program's `token` command, and a context into a kubeconfig
// file, and makes that context the current one.
#pragma once

#include <memory>

#include "clusteraccess/clusterapi/cluster.h"
#include "clusteraccess/cmdline/command.h"

namespace orvex::clusteraccess::kubeconfig {

struct Options {
  std::string ClusterID, AK, SK, Region, ProjectID, Endpoint, SecurityToken;
  std::string OutputPath, ContextName, UserName;
  bool External = false;
  bool ExternalTLSVerify = true;
  bool TLSVerify = true;

  // "cluster-id is required", "ak is required", "sk is required",
  // "region is required", then the region's form.
  common::Result<void> Validate() const;
  // Empty output path: $HOME/.kube/config; empty names: the cluster's name
  // with "-context" and "-user".
  void SetDefaults(const clusterapi::Cluster& cluster);
};

// Reads the cluster, loads the kubeconfig, changes the three entries and the
// current context and writes the file once. A failing run writes nothing.
common::Result<void> GenerateOrUpdateKubeconfig(Options& o);

// The "update-kubeconfig" command with its flags bound to fresh options.
std::unique_ptr<cmdline::Command> Cmd();

}  // namespace orvex::clusteraccess::kubeconfig
