#include "clusteraccess/signer/credential_signer.h"

namespace orvex::clusteraccess::signer {

common::Result<void> permanentCredentialSigner::Auth(model::HttpRequest& req) const {
  req.headers.Set("X-Project-Id", projectID_);
  if (!securityToken_.empty()) req.headers.Set("X-Security-Token", securityToken_);
  return signer_->Sign(req);
}

common::Result<void> sts5CredentialSigner::Auth(model::HttpRequest& req) const {
  if (!projectID_.empty()) req.headers.Set("X-Project-Id", projectID_);
  if (!domainID_.empty()) req.headers.Set("X-Domain-Id", domainID_);
  req.headers.Set("X-Security-Token", securityToken_);
  return signer_->Sign(req);
}

std::unique_ptr<OSVAuthProvider> NewCredentialSigner(const std::string& ak, const std::string& sk,
                                                     const std::string& projectID, const std::string& securityToken) {
  auto s = std::make_shared<const model::Signer>(ak, sk);
  if (!securityToken.empty()) return std::make_unique<sts5CredentialSigner>(s, projectID, "", securityToken);
  return std::make_unique<permanentCredentialSigner>(s, projectID, "");
}

}  // namespace orvex::clusteraccess::signer
