#include "clusteraccess/gateway/sub_clients.h"

namespace orvex::clusteraccess::gateway {
namespace {

constexpr std::string_view kAssociations = "/api/v3/projects/%s/clusters/%s/pod-identity-associations";

Call AssociationCall(std::string method, const PodIdentityOption& opt, bool named, std::string_view decodeWhat) {
  Call c{.method = std::move(method), .path = std::string(kAssociations) + (named ? "/%s" : "")};
  c.ids = {{"project id", opt.ProjectID}, {"cluster id", opt.ClusterID}};
  if (named) c.ids.emplace_back("association id", opt.AssociationID);
  if (decodeWhat.empty()) {
    c.decodeBody = false;
  } else {
    c.decodeErrorPrefix = "parse " + std::string(decodeWhat) + " pod-identity association response error: ";
  }
  return c;
}

}  // namespace

common::Result<void> PodIdentityClient::CreateAssociation(Auth auth, const PodIdentityOption& opt,
                                                          CallResult& out) const {
  Call c = AssociationCall("POST", opt, false, "create");
  c.body = opt.Spec;
  return Perform(*rest_, auth, c, out);
}

common::Result<void> PodIdentityClient::UpdateAssociation(Auth auth, const PodIdentityOption& opt,
                                                          CallResult& out) const {
  Call c = AssociationCall("PUT", opt, true, "update");
  c.body = nlohmann::json{{"agencyName", opt.AgencyName}};
  return Perform(*rest_, auth, c, out);
}

common::Result<void> PodIdentityClient::DeleteAssociation(Auth auth, const PodIdentityOption& opt,
                                                          CallResult& out) const {
  return Perform(*rest_, auth, AssociationCall("DELETE", opt, true, ""), out);
}

common::Result<void> PodIdentityClient::ListAssociation(Auth auth, const PodIdentityOption& opt, CallResult& out) const {
  return Perform(*rest_, auth, AssociationCall("GET", opt, false, "list"), out);
}

common::Result<void> PodIdentityClient::GetAssociation(Auth auth, const PodIdentityOption& opt, CallResult& out) const {
  return Perform(*rest_, auth, AssociationCall("GET", opt, true, "get"), out);
}

}  // namespace orvex::clusteraccess::gateway
