// Test support (included by *_test.cc only): a fresh client folder with a
// saved configuration, an HTTP stand-in, a fixed clock and an invocation
// context for the credential code.
#pragma once

#include <gtest/gtest.h>

#include "cli/identity_request.h"
#include "cli/service_hooks.h"
#include "common/messages.h"
#include "config/testing_home.h"
#include "model/context.h"
#include "sso/http_routes_test_support.h"
#include "util/paths.h"

namespace orvex::cli::testing {

using sso::testing::FakeClock;
using sso::testing::Json;
using sso::testing::Reply;
using sso::testing::Routes;

inline constexpr long long kNow = 1700000000;
inline constexpr const char* kProject = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kDomain = "fedcba9876543210fedcba9876543210";

// A 2xx token answer with its header and an expiry in the body.
inline sso::testing::Outcome TokenReply(const std::string& token, long long expiresIn = 3600, int status = 201) {
  nlohmann::json body = {{"token", {{"expires_at", "2023-11-14T23:13:20.000000Z"}}}};
  if (expiresIn != 3600) body["token"]["expires_at"] = kNow + expiresIn;
  return Json(status, body, {{"X-Subject-Token", token}});
}

class CredTest : public config::testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    ResetIamHostList();
    IamHostList() = {"iam.test"};
    ServiceCallHooksSlot().isGlobalService = [this] { return global_; };
    ctx_ = model::NewContext();
    conf_ = std::make_shared<config::Conf>();
    ctx_->Command->Conf = conf_;
    common::DebugFlag = false;
    common::DryRunFlag = false;
  }
  void TearDown() override {
    ServiceCallHooksSlot().isGlobalService = nullptr;
    ResetIamHostList();
    common::DebugFlag = false;
    common::DryRunFlag = false;
    HomeTest::TearDown();
  }

  // Saves a configuration holding `profiles` (the first is current) and
  // loads it as the command's configuration.
  void SaveConfig(std::vector<config::Profile> profiles) {
    auto c = config::createConfigurationByDea(util::Dea::Intl);
    ASSERT_TRUE(c);
    c->Profiles = std::move(profiles);
    if (!c->Profiles.empty()) c->CurrentProfile = c->Profiles.front().ProfileName;
    c->BindProfiles();
    for (auto& p : c->Profiles) FillSecrets(p);
    ASSERT_TRUE(config::saveConfiguration(*c));
    Reload();
  }
  // Fresh context and configuration read from the file, as a new command.
  void Reload() {
    ctx_ = model::NewContext();
    conf_ = std::make_shared<config::Conf>();
    conf_->GetLocalConfiguration();
    ctx_->Command->Conf = conf_;
    ResetIamHostList();
    IamHostList() = {"iam.test"};
  }
  // Plain texts in the secret fields of a profile built by a test are
  // stored in their encrypted form.
  static void FillSecrets(config::Profile& p) {
    std::string ak = p.AccessKeyId, sk = p.SecretAccessKey, st = p.SecurityToken, tok = p.XAuthToken;
    p.AccessKeyId = p.SecretAccessKey = p.SecurityToken = p.XAuthToken = "";
    ASSERT_TRUE(p.SetAkAndSk("ak", "sk", ak, sk));
    ASSERT_TRUE(p.SetSecToken("st", st));
    ASSERT_TRUE(p.SetToken("tok", tok));
  }
  static config::Profile AkSkProfile(std::string name, std::string ak = "AK1", std::string sk = "SK1") {
    config::Profile p(std::move(name));
    p.AuthMode = "AKSK";
    p.AccessKeyId = std::move(ak);
    p.SecretAccessKey = std::move(sk);
    p.Region = "r1";
    return p;
  }

  void Auth(const std::string& name, const std::string& value) {
    ctx_->AuthParams[name] = common::MakeInputParam(value);
    ctx_->InputParams[name] = ctx_->AuthParams[name];
  }
  void Option(const std::string& name, const std::string& value) {
    ctx_->Options[name] = common::MakeInputParam(value);
    ctx_->InputParams[name] = ctx_->Options[name];
  }
  config::Profile& Cmd() { return *ctx_->Command->Profile; }
  std::string File() const { return Read(util::ConfigFilePath); }
  // Identity requests sent, by path.
  size_t Sent(const std::string& path) const { return routes_.To(path).size(); }

  FakeClock clock_{kNow};
  Routes routes_;
  std::shared_ptr<model::Context> ctx_;
  std::shared_ptr<config::Conf> conf_;
  bool global_ = false;
};

}  // namespace orvex::cli::testing
