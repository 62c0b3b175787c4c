/*
 * Runs project completion against prepared identity answers, with the access keys typed as options
 * instead of configured. The fixture turns on the shell flag and empties the region record around
 * each test, since both are global state that would otherwise reach the next one.
 */
#include "cli/project_completion.h"

#include <gtest/gtest.h>

#include "cli/credentials_test_support.h"

namespace orvex::cli {
namespace {

using namespace testing;

class ProjectCompletionTest : public CredTest {
 protected:
  void SetUp() override {
    CredTest::SetUp();
    common::InteractiveFlag = true;
    promptedProjectRegions().clear();
  }
  void TearDown() override {
    common::InteractiveFlag = false;
    promptedProjectRegions().clear();
    CredTest::TearDown();
  }
  void Typed(const std::string& name, const std::string& value) {
    ctx_->InputParams[name] = common::MakeInputParam(value);
  }
  common::InputParam Region(std::string value) {
    common::InputParam r;
    r.Value = std::move(value);
    return r;
  }
};

// The first answer is the project named after the region, the second its sub-project. Suggestions
// are sorted, so c1 comes before p1 although p1 was found first.
TEST_F(ProjectCompletionTest, IdsOfTheRegionWithTypedAccessKeys) {
  routes_.Add("GET", "/v3/projects",
              {Json(200, {{"projects", {{{"id", "p1"}, {"name", "r1"}}}}}),
               Json(200, {{"projects", {{{"id", "c1"}, {"name", "r1_dev"}}}}})});
  Typed("cli-access-key", "AKTYPED");
  // Typed with quotes, which have to be removed before the key is used.
  Typed("cli-secret-key", "\"SKTYPED\"");
  auto suggestions = completeProjectIDValue(*ctx_, Region("r1"));
  ASSERT_EQ(suggestions.size(), 2u) << Output();
  EXPECT_EQ(suggestions[0].Text, "--project_id=\"c1\"");
  EXPECT_EQ(suggestions[0].Description, "ProjectName: r1_dev");
  EXPECT_EQ(suggestions[1].Text, "--project_id=\"p1\"");
  EXPECT_EQ(Sent("/v3/projects"), 2u);  // the region's project, then its sub-projects, once
  EXPECT_EQ(Output(), "");

  // The region of a taken id is the one to offer; without project_id the record goes.
  common::InputParams typed;
  typed["project_id"] = common::MakeInputParam("\"c1\"");
  EXPECT_EQ(projectIdIsPrompted(typed), "r1");
  // An unknown id finds no region but leaves the record in place; the call without project_id
  // after it is what empties the record.
  typed["project_id"] = common::MakeInputParam("other");
  EXPECT_EQ(projectIdIsPrompted(typed), "");
  EXPECT_EQ(projectIdIsPrompted({}), "");
  EXPECT_TRUE(promptedProjectRegions().empty());
}

TEST_F(ProjectCompletionTest, NothingWithoutCredentialsOrIdentityService) {
  // No configuration and no typed credentials: no profile, no request.
  EXPECT_TRUE(completeProjectIDValue(*ctx_, Region("r1")).empty());
  EXPECT_EQ(Sent("/v3/projects"), 0u);
  // Credentials, but the identity service fails.
  routes_.Add("GET", "/v3/projects", {Json(500, {{"error", "down"}})});
  Typed("cli-access-key", "AK");
  Typed("cli-secret-key", "SK");
  // A failed lookup gives an empty list and prints nothing, so the prompt is not disturbed.
  EXPECT_TRUE(completeProjectIDValue(*ctx_, Region("r1")).empty());
  EXPECT_EQ(Output(), "");
}

TEST_F(ProjectCompletionTest, OnlyThePathProjectIdInTheShell) {
  common::InnerParam p;
  // The category and name stay the same throughout, so each result depends only on the position or
  // the shell flag.
  p.Name = {"project_id"};
  p.Position = "path";
  EXPECT_TRUE(completeProjectID("Compute", p));
  p.Position = "query";
  EXPECT_FALSE(completeProjectID("Compute", p));
  p.Position = "path";
  common::InteractiveFlag = false;
  EXPECT_FALSE(completeProjectID("Compute", p));
}

}  // namespace
}  // namespace orvex::cli
