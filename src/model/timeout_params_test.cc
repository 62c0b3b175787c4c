#include "model/timeout_params.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/request_timeouts.h"
#include "model/request_model_test_support.h"

namespace orvex::model {
namespace {

class TimeoutParamsTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    config::requestTimeouts() = {};
  }
};

TEST_F(TimeoutParamsTest, TypedThenProfileThenStartValues) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> typed;
    long long profileRead, profileConnect;
    bool configured;
    std::string err;
    double read, connect;
  } cases[] = {
      {"no configuration", {}, 0, 0, false, "", 10, 5},
      {"typed both", {{"cli-read-timeout", "30"}, {"connect-timeout", "7"}}, 60, 60, true, "", 30, 7},
      {"typed read, profile connect", {{"read-timeout", "20"}}, 0, 8, true, "", 20, 8},
      {"profile unset", {}, 0, -1, true, "", 10, 5},
      {"cli form wins", {{"cli-read-timeout", "12"}, {"read-timeout", "99"}}, 0, 0, true, "", 12, 5},
      {"zero", {{"cli-read-timeout", "0"}}, 0, 0, true,
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "cli-read-timeout", "Min.: 1"), 10, 5},
      {"negative", {{"connect-timeout", "-3"}}, 0, 0, true,
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "connect-timeout", "Min.: 1"), 10, 5},
      {"not a number", {{"read-timeout", "1.5"}}, 0, 0, false,
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "read-timeout", "Min.: 1"), 10, 5},
  };
  for (const auto& c : cases) {
    ctx_ = NewContext();
    config::requestTimeouts() = {};
    if (c.configured) {
      auto p = WithProfiles({"default"})[0];
      p->ReadTimeout = c.profileRead;
      p->ConnectTimeout = c.profileConnect;
    } else {
      WithoutConfiguration();
    }
    for (const auto& [k, v] : c.typed) Type(k, v);
    auto r = CheckTimeoutParams(*ctx_);
    EXPECT_EQ(r ? std::string() : r.error().GetErrorMessage(), c.err) << c.label;
    EXPECT_EQ(config::requestTimeouts().readTimeoutSeconds, c.read) << c.label;
    EXPECT_EQ(config::requestTimeouts().connectTimeoutSeconds, c.connect) << c.label;
  }
}

TEST_F(TimeoutParamsTest, ATypedProfileThatIsMissingIsAnError) {
  WithProfiles({"default"});
  Type("cli-profile", "nope");
  auto r = CheckTimeoutParams(*ctx_);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().GetErrorMessage(),
            "[USE_ERROR]" + common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "nope"));
}

TEST_F(TimeoutParamsTest, DebugLineMasksSecretTimeoutValues) {
  auto profiles = WithProfiles({"default"});
  auto enc = profiles[0]->SetEncryptCustomValue("t", "33");
  ASSERT_TRUE(enc);
  profiles[0]->CustomParam = config::Customs{{"t", {*enc, true}}};
  Type("cli-read-timeout", "custom.t");
  Type("cli-connect-timeout", "4");
  common::DebugFlag = true;
  auto r = CheckTimeoutParams(*ctx_);
  common::DebugFlag = false;
  ASSERT_TRUE(r) << r.error().errMessage;
  EXPECT_EQ(config::requestTimeouts().readTimeoutSeconds, 33);
  EXPECT_NE(Output().find("Read and connection timeouts are ****s and 4s respectively."), std::string::npos) << Output();
  // The debug line starts with a clock time, which may itself hold "33".
  EXPECT_EQ(Output().find("33s"), std::string::npos) << Output();
}

}  // namespace
}  // namespace orvex::model
