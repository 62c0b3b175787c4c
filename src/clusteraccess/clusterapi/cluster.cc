#include "clusteraccess/clusterapi/cluster.h"

namespace orvex::clusteraccess::clusterapi {
namespace {

constexpr Field kObjectMetaFields[] = {
    {"name", Kind::Text},       {"namespace", Kind::Text},         {"uid", Kind::Text},
    {"creationTimestamp", Kind::Text}, {"updateTimestamp", Kind::Text}, {"labels", Kind::TextMap},
    {"annotations", Kind::TextMap},    {"alias", Kind::Text},           {"timezone", Kind::Text},
};
constexpr Schema kObjectMeta{kObjectMetaFields};
constexpr Field kCidrsFields[] = {{"cidrs", Kind::List, nullptr, Kind::Text}};
constexpr Schema kCidrs{kCidrsFields};
constexpr Field kConfigItemFields[] = {{"name", Kind::Text}, {"value", Kind::Any}};
constexpr Schema kConfigItem{kConfigItemFields};
constexpr Field kPackageConfigFields[] = {{"name", Kind::Text}, {"configurations", Kind::List, &kConfigItem}};
constexpr Schema kPackageConfig{kPackageConfigFields};
constexpr Field kHostNetworkFields[] = {
    {"vpc", Kind::Text}, {"subnet", Kind::Text}, {"highwaySubnet", Kind::Text}, {"SecurityGroup", Kind::Text}};
constexpr Schema kHostNetwork{kHostNetworkFields};
constexpr Field kCidrFields[] = {{"cidr", Kind::Text}};
constexpr Schema kCidr{kCidrFields};
constexpr Field kContainerNetworkFields[] = {{"mode", Kind::Text}, {"cidr", Kind::Text}, {"cidrs", Kind::List, &kCidr}};
constexpr Schema kContainerNetwork{kContainerNetworkFields};
constexpr Field kSubnetIdFields[] = {{"subnetID", Kind::Text}};
constexpr Schema kSubnetId{kSubnetIdFields};
constexpr Field kEniNetworkFields[] = {
    {"eniSubnetId", Kind::Text}, {"eniSubnetCIDR", Kind::Text}, {"subnets", Kind::List, &kSubnetId}};
constexpr Schema kEniNetwork{kEniNetworkFields};
constexpr Field kServiceNetworkFields[] = {{"IPv4CIDR", Kind::Text}, {"IPv6CIDR", Kind::Text}};
constexpr Schema kServiceNetwork{kServiceNetworkFields};
constexpr Field kAlarmFields[] = {{"alarmRuleTemplateId", Kind::Text},
                       {"promEnterpriseProjectID", Kind::Text},
                       {"promInstanceID", Kind::Text},
                       {"topics", Kind::List, nullptr, Kind::Text}};
constexpr Schema kAlarm{kAlarmFields};
constexpr Field kClusterOpsFields[] = {{"alarm", Kind::Object, &kAlarm}};
constexpr Schema kClusterOps{kClusterOpsFields};
constexpr Field kProxyFields[] = {{"ca", Kind::Text}, {"cert", Kind::Text}, {"privateKey", Kind::Text}};
constexpr Schema kProxy{kProxyFields};
constexpr Field kAuthenticationFields[] = {{"mode", Kind::Text}, {"authenticatingProxy", Kind::Object, &kProxy}};
constexpr Schema kAuthentication{kAuthenticationFields};
constexpr Field kMasterFields[] = {{"availabilityZone", Kind::Text}, {"flavor", Kind::Text}, {"faultDomain", Kind::Text}};
constexpr Schema kMaster{kMasterFields};
constexpr Field kTagFields[] = {
    {"key", Kind::Text}, {"value", Kind::Text}, {"resourceId", Kind::Text}, {"values", Kind::List, nullptr, Kind::Text}};
constexpr Schema kTag{kTagFields};
constexpr Field kEncryptionFields[] = {{"kmsKeyID", Kind::Text}, {"mode", Kind::Text}};
constexpr Schema kEncryption{kEncryptionFields};
constexpr Field kOidcFields[] = {{"oidcProviderEnabled", Kind::Bool}, {"oidcProviderUrl", Kind::Text}};
constexpr Schema kOidc{kOidcFields};
constexpr Field kSecretConfigFields[] = {{"disableDefaultImagePullSecret", Kind::Bool},
                              {"disableNodeAgencyCredSecret", Kind::Bool},
                              {"disableDefaultAddonCredSecret", Kind::Bool}};
constexpr Schema kSecretConfig{kSecretConfigFields};
constexpr Field kCertificateAuthorityFields[] = {{"data", Kind::Text}};
constexpr Schema kCertificateAuthority{kCertificateAuthorityFields};

constexpr Field kClusterSpecFields[] = {
    {"publicAccess", Kind::Object, &kCidrs},
    {"category", Kind::Text},
    {"type", Kind::Text},
    {"flavor", Kind::Text},
    {"version", Kind::Text},
    {"platformVersion", Kind::Text},
    {"configurationsOverride", Kind::List, &kPackageConfig},
    {"description", Kind::Text},
    {"ipv6enable", Kind::Bool},
    {"hostNetwork", Kind::Object, &kHostNetwork},
    {"containerNetwork", Kind::Object, &kContainerNetwork},
    {"eniNetwork", Kind::Object, &kEniNetwork},
    {"serviceNetwork", Kind::Object, &kServiceNetwork},
    {"clusterOps", Kind::Object, &kClusterOps},
    {"authentication", Kind::Object, &kAuthentication},
    {"billingMode", Kind::Int},
    {"masters", Kind::List, &kMaster},
    {"kubernetesSvcIpRange", Kind::Text},
    {"clusterTags", Kind::List, &kTag},
    {"kubeProxyMode", Kind::Text},
    {"az", Kind::Text},
    {"customSan", Kind::List, nullptr, Kind::Text},
    {"extendParam", Kind::Object},
    {"supportIstio", Kind::Bool},
    {"enableDistMgt", Kind::Bool},
    {"enableMasterVolumeEncryption", Kind::Bool},
    {"enableAutoResizing", Kind::Bool},
    {"clusterDomain", Kind::Text},
    {"encryptionConfig", Kind::Object, &kEncryption},
    {"deletionProtection", Kind::Bool},
    {"agencyName", Kind::Text},
    {"oidcProvider", Kind::Object, &kOidc},
    {"secretConfig", Kind::Object, &kSecretConfig},
    {"certificateAuthority", Kind::Object, &kCertificateAuthority},
};
constexpr Schema kClusterSpec{kClusterSpecFields};
constexpr Field kDeleteStatusFields[] = {{"previous_total", Kind::Int},
                              {"current_total", Kind::Int},
                              {"updated", Kind::Int},
                              {"added", Kind::Int},
                              {"deleted", Kind::Int}};
constexpr Schema kDeleteStatus{kDeleteStatusFields};
constexpr Field kClusterStatusFields[] = {
    {"phase", Kind::Text},        {"status", Kind::Text},       {"jobID", Kind::Text},
    {"reason", Kind::Text},       {"message", Kind::Text},      {"istioVersion", Kind::Text},
    {"isLocked", Kind::Bool},     {"lockScene", Kind::Text},    {"lockSource", Kind::Text},
    {"lockSourceId", Kind::Text}, {"deleteOption", Kind::Object}, {"deleteStatus", Kind::Object, &kDeleteStatus},
    {"frozenScene", Kind::Text},  {"endpoints", Kind::Any},
};
constexpr Schema kClusterStatus{kClusterStatusFields};
constexpr Field kClusterFields[] = {
    {"kind", Kind::Text},
    {"apiVersion", Kind::Text},
    {"metadata", Kind::Object, &kObjectMeta},
    {"spec", Kind::Object, &kClusterSpec},
    {"status", Kind::Object, &kClusterStatus},
};
constexpr Schema kCluster{kClusterFields};
constexpr Field kClusterListFields[] = {
    {"kind", Kind::Text},
    {"apiVersion", Kind::Text},
    {"items", Kind::List, &kCluster},
};
constexpr Schema kClusterList{kClusterListFields};

}  // namespace

const Schema& ClusterSchema() { return kCluster; }
const Schema& ClusterListSchema() { return kClusterList; }

common::Result<Cluster> Cluster::Decode(std::string_view body) {
  auto doc = ParseJson(body);
  if (!doc) return common::Fail(doc.error());
  if (auto r = Check(*doc, kCluster); !r) return common::Fail(r.error());
  if (doc->is_null()) *doc = nlohmann::json::object();
  return Cluster(std::move(*doc));
}

common::Result<ClusterList> ClusterList::Decode(std::string_view body) {
  auto doc = ParseJson(body);
  if (!doc) return common::Fail(doc.error());
  if (auto r = Check(*doc, kClusterList); !r) return common::Fail(r.error());
  ClusterList out;
  if (doc->is_object() && doc->contains("items") && (*doc)["items"].is_array()) {
    for (auto& item : (*doc)["items"]) out.Items.emplace_back(item.is_null() ? nlohmann::json::object() : item);
  }
  return out;
}

const nlohmann::json& Cluster::Endpoints() const {
  static const nlohmann::json kNull;
  auto status = doc_.find("status");
  if (status == doc_.end() || !status->is_object()) return kNull;
  auto it = status->find("endpoints");
  return it == status->end() ? kNull : *it;
}

std::string Cluster::Text(std::initializer_list<const char*> path) const {
  const nlohmann::json* at = &doc_;
  for (const char* key : path) {
    if (!at->is_object()) return "";
    auto it = at->find(key);
    if (it == at->end()) return "";
    at = &*it;
  }
  return at->is_string() ? at->get<std::string>() : "";
}

}  // namespace orvex::clusteraccess::clusterapi
