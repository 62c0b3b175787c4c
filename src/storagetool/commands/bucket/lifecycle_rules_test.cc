/*
 * One test writes a rule as JSON, looks for telling fragments in the text and reads it back; the
 * other feeds the reader small documents, some accepted and some refused. Together they hold the
 * writer and the reader to one format.
 */
#include "storagetool/commands/bucket/lifecycle_rules.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::bucket {
namespace {

TEST(LifecycleRules, WrittenDocumentReadsBackToTheSameRules) {
  vltclient::LifecycleRule r;
  r.ID = "a<b&c>";
  r.Status = "Enabled";
  r.Filter.Prefix = "logs/";
  r.Filter.Tags = {{"k", "v", {"ns", "Tag"}}};
  // 1700000000 seconds after the Unix epoch is 2023-11-14T22:13:20Z, the text looked for below.
  r.Transitions = {{vltclient::TimePoint{std::chrono::seconds(1700000000)}, 0, "COLD"}};
  r.Expiration.Days = 30;
  const std::string json = lifecycleRulesToJson({r});
  EXPECT_NE(json.find("\"ID\": \"a\\u003cb\\u0026c\\u003e\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"NoncurrentVersionTransitions\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"Date\": \"0001-01-01T00:00:00Z\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"Date\": \"2023-11-14T22:13:20Z\""), std::string::npos) << json;
  auto back = lifecycleRulesFromJson(json);
  ASSERT_TRUE(back) << back.error().Error();
  ASSERT_EQ(back->size(), 1u);
  const auto& b = (*back)[0];
  EXPECT_EQ(b.ID, r.ID);
  EXPECT_EQ(b.Filter.Prefix, "logs/");
  ASSERT_EQ(b.Filter.Tags.size(), 1u);
  EXPECT_EQ(b.Filter.Tags[0].XMLName.Local, "Tag");
  ASSERT_EQ(b.Transitions.size(), 1u);
  EXPECT_EQ(b.Transitions[0].Date, r.Transitions[0].Date);
  // Only Days was set on Expiration, so its default date went out as year 1 and has to come back
  // as the default again.
  EXPECT_EQ(b.Expiration.Date, vltclient::TimePoint{});
  EXPECT_EQ(b.Expiration.Days, 30);
}

TEST(LifecycleRules, ReadingMatchesKeysInAnyCaseAndRefusesStrangers) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"({"rules": [{"id": "x", "FILTER": {"prefix": "p"}}]})", true},
      {R"({"Rules": null} trailing words)", true},
      {R"({"Rules": [], "Comment": "no"})", false},
      {R"({"Rules": [{"Expiration": {"Days": "30"}}]})", false},
      {R"({"Rules": [{"Filter": {"Tags": [{"Key": "k", "Colour": "red"}]}}]})", false},
      {R"({"Rules": [{"Transitions": [{"Date": "yesterday"}]}]})", false},
      {R"([1, 2])", false},
      {"not json", false},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<bool>(lifecycleRulesFromJson(c.text)), c.ok) << c.text;
  // Acceptance alone does not show that the values reached their fields, so the first case is read
  // again and its fields are compared.
  auto r = lifecycleRulesFromJson(R"({"rules": [{"id": "x", "FILTER": {"prefix": "p"}}]})");
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[0].ID, "x");
  EXPECT_EQ((*r)[0].Filter.Prefix, "p");
}

}  // namespace
}  // namespace orvex::storagetool::commands::bucket
