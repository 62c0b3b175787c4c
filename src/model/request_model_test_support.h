// Test support for the profile-choice tests (included by *_test.cc only): a
// loaded configuration held in memory with named profiles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/configuration.h"
#include "config/testing_home.h"
#include "model/command.h"
#include "model/context.h"

namespace orvex::model::testing {

class ProfileTest : public config::testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    ctx_ = NewContext();
  }

  // Gives the command a configuration holding `names`; the first is current.
  std::vector<config::Profile*> WithProfiles(const std::vector<std::string>& names) {
    auto c = config::createConfigurationByDea(util::Dea::Intl);
    EXPECT_TRUE(c);
    auto conf = std::make_shared<config::Conf>();
    conf->Configuration = std::make_shared<config::configuration>(std::move(*c));
    for (const std::string& n : names) {
      config::Profile p(n);
      p.AuthMode = "AKSK";
      conf->Configuration->Profiles.push_back(p);
    }
    if (!names.empty()) conf->Configuration->CurrentProfile = names.front();
    conf->Configuration->BindProfiles();
    ctx_->Command->Conf = conf;
    std::vector<config::Profile*> out;
    for (auto& p : conf->Configuration->Profiles) out.push_back(&p);
    return out;
  }
  // No configuration file at all.
  void WithoutConfiguration() {
    auto conf = std::make_shared<config::Conf>();
    ctx_->Command->Conf = conf;
  }
  common::InputParamPtr Type(const std::string& name, const std::string& value) {
    auto p = common::MakeInputParam(value);
    p->IsCustom = value.starts_with("custom.") && value.size() >= 7;
    ctx_->InputParams[name] = p;
    return p;
  }
  std::string Chosen() const {
    const auto& conf = ctx_->Command->Conf;
    return conf && conf->CustomProfile ? conf->CustomProfile->ProfileName : std::string("<none>");
  }

  std::shared_ptr<Context> ctx_;
};

}  // namespace orvex::model::testing
