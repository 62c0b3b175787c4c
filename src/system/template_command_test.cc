#include "system/template_command.h"

#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "common/messages.h"
#include "common/test_support.h"

namespace orvex::system {
namespace {

using Json = nlohmann::json;

TEST(TemplateList, AnswerShapes) {
  struct {
    const char* name;
    const char* answer;
    std::string printed;  // empty: success
    size_t items;
  } cases[] = {
      {"two arrays are joined", R"({"response_body":{"a":[{"x":1}],"b":[{"x":2},{"x":3}]}})", "", 3},
      {"no response_body", R"({"other":1})", "[OPENAPI_ERROR]Failed to query template list.", 0},
      {"response_body not an object", R"({"response_body":[1]})", "[OPENAPI_ERROR]Failed to query template list.", 0},
      {"a member not an array", R"({"response_body":{"a":{}}})", "[OPENAPI_ERROR]Failed to query template list.", 0},
      {"empty object", R"({"response_body":{}})", "[USE_ERROR]No published template.", 0},
      {"empty arrays", R"({"response_body":{"a":[],"b":[]}})", "[USE_ERROR]No published template.", 0},
  };
  for (const auto& c : cases) {
    auto r = parseTemplateListBody(Json::parse(c.answer));
    if (c.printed.empty()) {
      ASSERT_TRUE(r.has_value()) << c.name;
      EXPECT_EQ(r->size(), c.items) << c.name;
    } else {
      ASSERT_FALSE(r.has_value()) << c.name;
      EXPECT_EQ(r.error().GetErrorMessage(), c.printed) << c.name;
    }
  }
}

TEST(TemplateList, OutputRecord) {
  std::vector<Json> items = {
      Json::parse(R"({"codesamples_id":"t1","codesamples_title":"Demo","codesamples_description":"d","extra":1})"),
      Json::parse(R"({"codesamples_id":7,"codesamples_title":null,"codesamples_description":"e"})")};
  auto text = assembleTemplateAttribute(items);
  ASSERT_TRUE(text.has_value());
  std::string page(build::codeSamplePageUrl);
  auto want = Json::parse(R"({"count":2,"templates":[
      {"id":"t1","detail_url":")" + page + R"(t1","title":"Demo","description":"d"},
      {"id":7,"detail_url":")" + page + R"(7","title":null,"description":"e"}]})");
  EXPECT_EQ(Json::parse(*text), want);
  EXPECT_NE(text->find("\n\t\"count\""), std::string::npos);

  auto missing = assembleTemplateAttribute({Json::parse(R"({"codesamples_id":"t","codesamples_title":"x"})")});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().GetErrorMessage(), "[OPENAPI_ERROR]Failed to query template list.");
}

TEST(TemplateList, OutsideTextKeptExactly) {
  // Backslashes, quotes and HTML characters of a title or description come
  // back unchanged when the record is read as JSON.
  const char* texts[] = {"C:\\samples\\x", "two \\\\ kept", "tab\\t and \\n", "q\"uote", "<b>&amp;", "\\"};
  for (const char* t : texts) {
    std::vector<Json> items = {Json{{"codesamples_id", "t1"}, {"codesamples_title", t}, {"codesamples_description", t}}};
    auto text = assembleTemplateAttribute(items);
    ASSERT_TRUE(text.has_value()) << t << ": " << text.error().GetErrorMessage();
    auto listed = Json::parse(*text);
    EXPECT_EQ(listed["templates"][0]["title"], t) << t;
    EXPECT_EQ(listed["templates"][0]["description"], t) << t;
  }
}

TEST(TemplateDownload, FindsTheTitle) {
  std::vector<Json> items = {Json::parse(R"({"codesamples_id":7,"codesamples_title":"Number"})"),
                             Json::parse(R"({"codesamples_id":"t1","codesamples_title":"Demo"})"),
                             Json::parse(R"({"codesamples_id":"t2","codesamples_title":3})")};
  struct {
    const char* id;
    std::string result;
  } cases[] = {
      {"t1", "Demo"},
      {"7", "[USE_ERROR]The template does not exist."},
      {"T1", "[USE_ERROR]The template does not exist."},
      {"", "[USE_ERROR]The template does not exist."},
      {"t2", "[OPENAPI_ERROR]Failed to query template list."},
  };
  for (const auto& c : cases) {
    auto r = parseSamples(items, c.id);
    EXPECT_EQ(r ? *r : r.error().GetErrorMessage(), c.result) << c.id;
  }
}

TEST(TemplateDownload, DownloadFolder) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "file", "x");
  auto created = checkInputPath(dir / "new/sub\"");
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(*created, dir / "new/sub");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new/sub"));
  auto file = checkInputPath(dir / "file");
  ASSERT_FALSE(file.has_value());
  EXPECT_EQ(file.error().GetErrorMessage(), "[USE_ERROR]The specified download directory is invalid.");
}

}  // namespace
}  // namespace orvex::system
