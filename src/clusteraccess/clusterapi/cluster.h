// The cluster record and the cluster list of the cluster service, held as
// decoded JSON after a kind check of every member the records know.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "clusteraccess/clusterapi/schema.h"

namespace orvex::clusteraccess::clusterapi {

const Schema& ClusterSchema();
const Schema& ClusterListSchema();

class Cluster {
 public:
  Cluster() = default;
  explicit Cluster(nlohmann::json doc) : doc_(std::move(doc)) {}

  // Decodes and checks one cluster record; fails with the parser's or the
  // kind check's text.
  static common::Result<Cluster> Decode(std::string_view body);

  std::string Uid() const { return Text({"metadata", "uid"}); }
  std::string Name() const { return Text({"metadata", "name"}); }
  std::string Version() const { return Text({"spec", "version"}); }
  std::string Phase() const { return Text({"status", "phase"}); }
  // "spec"/"certificateAuthority"/"data": the CA certificate in base64.
  std::string CertificateAuthorityData() const { return Text({"spec", "certificateAuthority", "data"}); }
  // "status"/"endpoints" as decoded; null when absent.
  const nlohmann::json& Endpoints() const;
  const nlohmann::json& Json() const { return doc_; }

 private:
  std::string Text(std::initializer_list<const char*> path) const;
  nlohmann::json doc_ = nlohmann::json::object();
};

struct ClusterList {
  std::vector<Cluster> Items;
  // Decodes the list; the clusters are under "items".
  static common::Result<ClusterList> Decode(std::string_view body);
};

}  // namespace orvex::clusteraccess::clusterapi
