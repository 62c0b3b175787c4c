#include "cli/skeleton.h"

#include <gtest/gtest.h>

#include "cli/request_test_support.h"
#include "common/messages.h"
#include "common/test_support.h"

namespace orvex::cli {
namespace {

using testing::Api;

TEST(SkeletonTest, DefaultsAndDescriptionsOfEveryPosition) {
  auto ids = Api("ids.[N]", "query", "array<integer>");
  auto limit = Api("limit", "query", "integer");
  limit.Required = true;
  limit.Usage = "Page <size> & more";
  limit.Minimum = 1;
  limit.Maximum = 500;
  auto quoted = Api("mode", "header");
  quoted.Default = "\"\"";
  quoted.EnumValue = {"a", "b"};
  auto text = Api("note", "cookie");
  text.Default = "keep";
  auto count = Api("servers.[N].count", "body", "integer");
  auto name = Api("servers.[N].name", "body");
  name.MaxLength = 64;
  auto meta = Api("metadata.{*}", "body");
  skeletonFile f = newSkeletonFile();
  ASSERT_TRUE(f.generateSkeleton({quoted, Api("Authorization", "header"), ids, limit, text, count, name, meta}, "cmp"));
  const std::string want =
      "{\n\t\"header\": {\n\t\t\"mode\": \"\"\n\t},\n\t\"query\": {\n\t\t\"ids\": [\n\t\t\t0\n\t\t],\n\t\t\"limit\": 0\n\t},"
      "\n\t\"cookie\": {\n\t\t\"note\": \"keep\"\n\t},\n\t\"body\": {\n\t\t\"metadata\": {\n\t\t\t\"\": \"\"\n\t\t},"
      "\n\t\t\"servers\": [\n\t\t\t{\n\t\t\t\t\"count\": 0,\n\t\t\t\t\"name\": \"\"\n\t\t\t}\n\t\t]\n\t}\n}" +
      f.splitMsg +
      "{\n\t\"header\": {\n\t\t\"mode\": {\n\t\t\t\"Required\": false,\n\t\t\t\"ParamType\": \"string\",\n\t\t\t\"Usage\": \"\","
      "\n\t\t\t\"Default\": \"\\\"\\\"\",\n\t\t\t\"EnumValue\": [\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t]\n\t\t}\n\t},"
      "\n\t\"query\": {\n\t\t\"ids\": [\n\t\t\t{\n\t\t\t\t\"Required\": false,\n\t\t\t\t\"ParamType\": \"integer\","
      "\n\t\t\t\t\"Usage\": \"\"\n\t\t\t}\n\t\t],\n\t\t\"limit\": {\n\t\t\t\"Required\": true,\n\t\t\t\"ParamType\": "
      "\"integer\",\n\t\t\t\"Usage\": \"Page <size> & more\",\n\t\t\t\"Minimum\": 1,\n\t\t\t\"Maximum\": 500\n\t\t}\n\t},"
      "\n\t\"cookie\": {\n\t\t\"note\": {\n\t\t\t\"Required\": false,\n\t\t\t\"ParamType\": \"string\",\n\t\t\t\"Usage\": \"\","
      "\n\t\t\t\"Default\": \"keep\"\n\t\t}\n\t},\n\t\"body\": {\n\t\t\"metadata\": {\n\t\t\t\"\": {\n\t\t\t\t\"Required\": "
      "false,\n\t\t\t\t\"ParamType\": \"string\",\n\t\t\t\t\"Usage\": \"\"\n\t\t\t}\n\t\t},\n\t\t\"servers\": [\n\t\t\t{"
      "\n\t\t\t\t\"count\": {\n\t\t\t\t\t\"Required\": false,\n\t\t\t\t\t\"ParamType\": \"integer\",\n\t\t\t\t\t\"Usage\": "
      "\"\"\n\t\t\t\t},\n\t\t\t\t\"name\": {\n\t\t\t\t\t\"Required\": false,\n\t\t\t\t\t\"ParamType\": \"string\","
      "\n\t\t\t\t\t\"Usage\": \"\",\n\t\t\t\t\t\"MaxLength\": 64\n\t\t\t\t}\n\t\t\t}\n\t\t]\n\t}\n}\n";
  EXPECT_EQ(f.Render(), want);
  // Description texts in the defaults part get the "<", ">", "&" escapes.
  auto escaped = Api("q", "query");
  escaped.Default = "<&>";
  skeletonFile g = newSkeletonFile();
  ASSERT_TRUE(g.generateSkeleton({escaped}, "cmp"));
  EXPECT_TRUE(g.Render().starts_with("{\n\t\"query\": {\n\t\t\"q\": \"\\u003c\\u0026\\u003e\"\n\t}\n}"));
}

TEST(SkeletonTest, ConflictingBodyLevelsFail) {
  skeletonFile f = newSkeletonFile();
  auto r = f.generateSkeleton({Api("a", "body"), Api("a.b", "body")}, "cmp");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().GetErrorMessage(),
            "[USE_ERROR]" + common::GetMessageWithOneParam("JSON_SKELETON_GENERATE_ERROR",
                                                          common::GetMessageWithTwoParam("JSON_SKELETON_PARAM_LEVEL_ERROR",
                                                                                         "a.b", "b")));
}

TEST(SkeletonTest, HiddenHeadersAndFileNames) {
  struct Case {
    const char* service;
    const char* name;
    const char* position;
    bool hidden;
  } cases[] = {{"cmp", "Authorization", "header", true}, {"cmp", "x-auth-token", "header", true},
               {"cmp", "DATE", "header", true},          {"cmp", "content-type", "header", true},
               {"conference", "Authorization", "header", false}, {"Conference", "X-Auth-Token", "header", true},
               {"cmp", "Authorization", "query", false},  {"cmp", "X-Trace", "header", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsHiddenParams(c.service, Api(c.name, c.position)), c.hidden) << c.service << " " << c.name;
  }
  common::DocLanguage = "en-us";
  EXPECT_EQ(SkeletonBaseName("cmp", "ListServers/v2"), "cmp_ListServers_v2_en");
  common::DocLanguage = "zh-cn";
  EXPECT_EQ(SkeletonBaseName("cmp", "ListServers"), "cmp_ListServers_cn");
}

TEST(SkeletonTest, WrittenIntoTheWorkingFolder) {
  testing_support::TempDir dir;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::ostringstream console;
  common::SetConsoleStream(&console);
  auto cmd = model::NewCommand();
  cmd->Service = "cmp";
  cmd->Operation = "ListServers";
  ASSERT_TRUE(GenerateApiSkeleton(*cmd));
  EXPECT_EQ(console.str(), common::GetMessage("JSON_SKELETON_NO_PARAM_TIPS") + "\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  cmd->Params = {Api("limit", "query", "integer")};
  ASSERT_TRUE(GenerateApiSkeleton(*cmd));
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_TRUE(e.path().filename().string().starts_with("cmp_ListServers_")) << e.path();
    EXPECT_TRUE(testing_support::ReadFile(e.path()).starts_with("{\n\t\"query\": {\n\t\t\"limit\": 0\n\t}\n}\n"));
  }
  EXPECT_EQ(files, 1u);
  common::SetConsoleStream(nullptr);
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace orvex::cli
