#include "vltclient/credentials.h"

#include <cstdlib>

#include "common/text.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

void BasicSecurityProvider::refresh(const std::string& ak, const std::string& sk, const std::string& token) {
  SecurityHolder next{std::string(common::TrimSpace(ak)), std::string(common::TrimSpace(sk)),
                      std::string(common::TrimSpace(token))};
  std::lock_guard lock(mu_);
  val_ = std::move(next);
}

SecurityHolder BasicSecurityProvider::getSecurity() {
  std::lock_guard lock(mu_);
  return val_;
}

std::shared_ptr<BasicSecurityProvider> NewBasicSecurityProvider(const std::string& ak, const std::string& sk,
                                                                const std::string& token) {
  return std::make_shared<BasicSecurityProvider>(ak, sk, token);
}

SecurityHolder EnvSecurityProvider::getSecurity() {
  std::call_once(once_, [this] {
    std::string tail = suffix_.empty() ? "" : "_" + suffix_;
    auto env = [&](const char* name) {
      const char* v = std::getenv((name + tail).c_str());
      return std::string(common::TrimSpace(v ? v : ""));
    };
    sh_ = SecurityHolder{env("VLT_ACCESS_KEY_ID"), env("VLT_SECRET_ACCESS_KEY"), env("VLT_SECURITY_TOKEN")};
  });
  return sh_;
}

std::shared_ptr<EnvSecurityProvider> NewEnvSecurityProvider(const std::string& suffix) {
  return std::make_shared<EnvSecurityProvider>(suffix);
}

}  // namespace orvex::vltclient
