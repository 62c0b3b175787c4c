// `orvex qke list-cluster`: the clusters of one project in one region as a
// fixed-width table.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "clusteraccess/clusterapi/cluster.h"
#include "clusteraccess/cmdline/command.h"

namespace orvex::clusteraccess::listcluster {

struct Options {
  std::string AK, SK, SecurityToken, Region, ProjectID, Endpoint;
  bool TLSVerify = true;
};

// Checks ("Access Key ID (AK) is required", "Secret Access Key (SK) is
// required", "Region is required", "Project ID is required", then the
// region's form) and reads the project's clusters with one signed GET.
common::Result<std::vector<clusterapi::Cluster>> ListCluster(Options o);

// "Internal", "External", "Internal/External" or "" from the cluster's endpoints.
std::string FormatAccess(const clusterapi::Cluster& c);

// The table, or "No clusters found in the specified region.".
void FprintClusters(std::ostream& out, const std::vector<clusterapi::Cluster>& clusters);

// The "list-cluster" command with its flags bound to fresh options.
std::unique_ptr<cmdline::Command> Cmd();

}  // namespace orvex::clusteraccess::listcluster
