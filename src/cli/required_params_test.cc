#include "cli/required_params.h"

#include <gtest/gtest.h>

#include "cli/service_call.h"
#include "cli/service_match.h"
#include "common/run_flags.h"

namespace orvex::cli {
namespace {

common::InnerParam Param(std::string name, std::string position, bool required = true, std::string spec = "") {
  common::InnerParam p;
  p.Name = {std::move(name)};
  p.Position = std::move(position);
  p.Required = required;
  p.SpecType = std::move(spec);
  return p;
}

class RequiredParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::MessageLanguage = "en";
    InstallServiceCallHooks();
    ctx_.Command = model::NewCommand();
  }
  void TearDown() override { MatchedServiceIsGlobal = false; }
  std::string Check() {
    auto r = checkRequiredParam(ctx_);
    return r ? "" : r.error().GetErrorMessage();
  }
  model::Context ctx_;
};

TEST_F(RequiredParamsTest, WhatTheToolFillsAndWhatMustBeTyped) {
  struct Case {
    const char* name;
    common::InnerParam param;
    std::string category;
    bool global;
    std::string error;
    bool projectFlag, domainFlag;
  } cases[] = {
      {"path project_id is filled", Param("project_id", "path"), "Compute", false, "", true, false},
      {"tool-chain project_id must be typed", Param("project_id", "path"), "DevOps Toolchain", false,
       "[USE_ERROR]The following parameters are required: project_id", false, false},
      {"domain_id filled for a global service", Param("domain_id", "path"), "IAM", true, "", false, true},
      {"domain_id typed otherwise", Param("domain_id", "path"), "IAM", false,
       "[USE_ERROR]The following parameters are required: domain_id", false, false},
      {"credential header", Param("X-AUTH-TOKEN", "header"), "", false, "", false, false},
      {"authorization header", Param("Authorization", "header"), "", false, "", false, false},
      {"date header", Param("DATE", "header"), "", false, "", false, false},
      {"content type header", Param("content-type", "header"), "", false, "", false, false},
      {"query date is an API parameter", Param("date", "query"), "", false,
       "[USE_ERROR]The following parameters are required: date", false, false},
      {"oneOf alternative", Param("a", "body", true, "oneOf"), "", false, "", false, false},
      {"anyOf alternative", Param("a", "body", true, "anyOf"), "", false, "", false, false},
      {"optional", Param("a", "query", false), "", false, "", false, false},
  };
  for (const auto& c : cases) {
    ctx_.Command = model::NewCommand();
    ctx_.Command->Params = {c.param};
    ctx_.Command->ServiceCategory = c.category;
    MatchedServiceIsGlobal = c.global;
    EXPECT_EQ(Check(), c.error) << c.name;
    EXPECT_EQ(ctx_.Command->HasProjectIdParam, c.projectFlag) << c.name;
    EXPECT_EQ(ctx_.Command->HasDomainIdParam, c.domainFlag) << c.name;
  }
}

TEST_F(RequiredParamsTest, TypedParametersCountWhetherMatchedWhollyOrInPart) {
  auto& params = ctx_.Command->Params;
  params = {Param("a", "query"), Param("b", "body"), Param("c", "body")};
  params[0].LastMatched.Total = {"a"};
  params[1].LastMatched.Partial = {"b.x"};
  EXPECT_EQ(Check(), "[USE_ERROR]The following parameters are required: c");
}

TEST_F(RequiredParamsTest, ListOfMissingNamesIsCutAfterTen) {
  for (int n : {2, 10, 11}) {
    ctx_.Command->Params.clear();
    std::string want = "[USE_ERROR]The following parameters are required: ";
    for (int i = 0; i < n; ++i) {
      ctx_.Command->Params.push_back(Param("p" + std::to_string(i), "query"));
      if (i < 10) want += "\np" + std::to_string(i);
    }
    if (n > 10) want += "\n...";
    EXPECT_EQ(Check(), want) << n;
  }
}

TEST_F(RequiredParamsTest, JsonInputFileSkipsTheCheck) {
  ctx_.Command->Params = {Param("a", "query"), Param("project_id", "path")};
  ctx_.Command->JsonInputInfo = std::make_shared<model::JsonInputInfo>();
  ctx_.Command->JsonInputInfo->JsonFile = "in.json";
  EXPECT_EQ(Check(), "");
  EXPECT_FALSE(ctx_.Command->HasProjectIdParam);
  ctx_.Command->JsonInputInfo->JsonFile.clear();
  EXPECT_EQ(Check(), "[USE_ERROR]The following parameters are required: a");
}

}  // namespace
}  // namespace orvex::cli
