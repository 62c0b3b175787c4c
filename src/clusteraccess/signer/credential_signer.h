// The credential signers of the cluster commands: they add the project,
// domain and security-token headers and then sign the request with the
// access keys by the gateway's "SDK-HMAC-SHA256" scheme.
#pragma once

#include <memory>
#include <string>

#include "common/errors.h"
#include "model/http_types.h"
#include "model/sign_aksk.h"

namespace orvex::clusteraccess::signer {

// What the REST client needs of an authenticator.
class AuthProvider {
 public:
  virtual ~AuthProvider() = default;
  // Adds the authentication to `req`. Fails (plain error) only when signing does.
  virtual common::Result<void> Auth(model::HttpRequest& req) const = 0;
  virtual std::string Name() const = 0;
};

// The commands' view of a credential signer.
class OSVAuthProvider : public AuthProvider {
 public:
  // Always no error.
  virtual common::Result<void> Error() const { return {}; }
};

// Permanent access keys: "X-Project-Id" always (also empty), "X-Security-Token"
// only when a token is set.
class permanentCredentialSigner : public OSVAuthProvider {
 public:
  permanentCredentialSigner(std::shared_ptr<const model::Signer> s, std::string projectID, std::string securityToken)
      : signer_(std::move(s)), projectID_(std::move(projectID)), securityToken_(std::move(securityToken)) {}
  common::Result<void> Auth(model::HttpRequest& req) const override;
  std::string Name() const override { return "permanentCredentialSigner"; }

 private:
  std::shared_ptr<const model::Signer> signer_;
  std::string projectID_, securityToken_;
};

// Temporary access keys: "X-Project-Id" and "X-Domain-Id" only when set,
// "X-Security-Token" always.
class sts5CredentialSigner : public OSVAuthProvider {
 public:
  sts5CredentialSigner(std::shared_ptr<const model::Signer> s, std::string projectID, std::string domainID,
                       std::string securityToken)
      : signer_(std::move(s)),
        projectID_(std::move(projectID)),
        domainID_(std::move(domainID)),
        securityToken_(std::move(securityToken)) {}
  common::Result<void> Auth(model::HttpRequest& req) const override;
  std::string Name() const override { return "sts5CredentialSigner"; }

 private:
  std::shared_ptr<const model::Signer> signer_;
  std::string projectID_, domainID_, securityToken_;
};

// The signer one command run uses: temporary keys when a security token is
// given, else permanent keys. The domain id stays empty.
std::unique_ptr<OSVAuthProvider> NewCredentialSigner(const std::string& ak, const std::string& sk,
                                                     const std::string& projectID, const std::string& securityToken);

}  // namespace orvex::clusteraccess::signer
