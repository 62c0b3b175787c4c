/*
 * Checks the lookup of solutions for a failed call, from the filter rule and the parsing up to the
 * complete output. The fixture installs a scripted HTTP client that hands out prepared answers and
 * records the requests, so no network is used. The answer to the user and the warnings go to two
 * separate streams, which lets a test compare each of them exactly. Language, colour and terminal
 * width are fixed because the expected texts depend on them.
 */
#include "cli/error_center.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/run_flags.h"
#include "model/fake_http_client.h"
#include "resource/request_urls.h"
#include "util/terminal_size.h"

namespace orvex::cli {
namespace {

using Fake = model::FakeHttpClient;

// "QVM." shows the edge of the prefix rule: it is one character longer than the service, so it is
// no prefix of it, and its dot rules out the second condition. "Q" meets both conditions.
TEST(ErrorCenter, ProductFilterRule) {
  struct Case {
    const char* service;
    const char* code;
    bool want;
  } cases[] = {
      {"", "X", false},           {"QVM", "QVM.0001", false}, {"QVM", "qvm", true},
      {"QVM", "NotFound", true},  {"QVM", "Q", true},         {"QVM", "Other.1", false},
      {"QVM", "QVM.", false},     {"ab", "ab.c.d", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(needAddProductParamInRequest(c.service, c.code), c.want) << c.service << " " << c.code;
  }
}

TEST(ErrorCenter, SolutionTableLayout) {
  // The headings come from the message texts, so the language has to be set before the table is
  // described.
  common::MessageLanguage = "en";
  config::OutputInfo info = getOutputInfoForErrorSolution("product_short_name");
  EXPECT_EQ(info.OutputFormat, "table");
  EXPECT_EQ(info.Fields, (std::vector<std::string>{"No.", "Product Name", "Error Code", "Error Message",
                                                   "Description", "Action"}));
  EXPECT_EQ(info.FilterExpression,
            "[].{\"Product Name\":product_short_name,\"Error Code\":error_code,\"Error Message\":error_message,"
            "\"Description\":error_description,\"Action\":error_solution}");
}

// In the mixed list all five elements count towards the total, but only "qvm" and "QVM" are kept.
// "BKT" is another service, 1 is not an object, and 5 is not a string. The first three answers
// leave both numbers at 0.
TEST(ErrorCenter, ParsingKeepsOnlyTheCalledService) {
  struct Case {
    const char* name;
    const char* answer;
    size_t total, kept;
  } cases[] = {
      {"not a map", "[1]", 0, 0},
      {"no list", "{\"x\":1}", 0, 0},
      {"empty list", "{\"error_list\":[]}", 0, 0},
      {"mixed", R"({"error_list":[{"product_short_name":"qvm"},{"product_short_name":"BKT"},1,
                    {"product_short_name":5},{"product_short_name":"QVM"}]})",
       5, 2},
  };
  for (const auto& c : cases) {
    errorSolutions s;
    parseErrorSolutions(s, nlohmann::ordered_json::parse(c.answer), "QVM");
    EXPECT_EQ(s.totalSolutionLen, c.total) << c.name;
    EXPECT_EQ(s.filteredSolutions.size(), c.kept) << c.name;
  }
}

// Sets up a failed call of the service "QVM" whose lookups are answered from a script.
class ErrorCenterLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shared with the fake client, so a test can set the answers and afterwards read the requests
    // made.
    script_ = std::make_shared<Fake::Script>();
    oldFactory_ = Fake::Install(script_);
    common::SetConsoleStream(&console_);
    // Colour codes would break the exact comparisons of the console text.
    common::SetAnsiColor(false);
    common::MessageLanguage = "en";
    common::WarnMode = true;
    oldUrl_ = resource::ErrorCenterUrl;
    resource::ErrorCenterUrl = "https://explorer.example/v2/errors";
    // A fixed width keeps the table's layout independent of the terminal that runs the tests.
    util::SetTerminalColumnsSource([]() -> std::optional<int> { return 200; });
    ctx_.Command = model::NewCommand();
    ctx_.Command->Service = "QVM";
    ctx_.Write = &writer_;
  }
  // These settings are global to the process, so each is put back for the tests that follow. The
  // lookup itself switches the debug flag off.
  void TearDown() override {
    model::SetHttpClientFactory(oldFactory_);
    common::SetConsoleStream(nullptr);
    resource::ErrorCenterUrl = oldUrl_;
    util::SetTerminalColumnsSource(nullptr);
    common::WarnMode = true;
    common::DebugFlag = false;
  }
  // One URL per line, so a comparison checks the number and order of the requests as well as their
  // addresses.
  std::string Lookups() const {
    std::string all;
    for (const auto& r : script_->requests) all += r.url.String() + "\n";
    return all;
  }

  std::shared_ptr<Fake::Script> script_;
  model::HttpClientFactory oldFactory_;
  std::ostringstream console_, writer_;
  std::string oldUrl_;
  model::Context ctx_;
};

TEST_F(ErrorCenterLookupTest, LinkWhenThereIsNoSolution) {
  // The part common to all links; each case adds its own suffix and the closing quote.
  const std::string link = "For error details, go to the API Error Center at "
                           "'https://console.ostrelsky.example/apiexplorer/#/errorcenter";
  struct Case {
    const char* name;
    const char* body;
    std::vector<model::FakeHttpClient::Outcome> answers;
    std::string lookup;  // "" when none is made
    std::string suffix;
  } cases[] = {
      {"no error code", R"({"message":"x"})", {}, "", "/QVM"},
      {"code without a dot: product filter",
       R"({"error_code":"NotFound"})",
       {Fake::Response(500, "down")},
       "https://explorer.example/v2/errors?keyword=NotFound&product=QVM&offset=0&limit=10\n",
       "?keyword=NotFound&productshort=QVM"},
      {"product-prefixed code: no filter",
       R"({"error_code":"QVM.0001"})",
       {Fake::Response(200, R"({"error_list":[{"product_short_name":"BKT"}]})")},
       "https://explorer.example/v2/errors?keyword=QVM.0001&offset=0&limit=10\n",
       "?keyword=QVM.0001"},
      {"empty list: the service page",
       R"({"error_code":"Bad Code"})",
       {Fake::Response(200, R"({"error_list":[]})")},
       "https://explorer.example/v2/errors?keyword=Bad%20Code&product=QVM&offset=0&limit=10\n",
       "/QVM"},
  };
  for (const auto& c : cases) {
    // Requests left from the previous case would otherwise appear among this one's lookups.
    script_->requests.clear();
    script_->outcomes.assign(c.answers.begin(), c.answers.end());
    console_.str("");
    writer_.str("");
    processFailedRespBodyAndErrInfo(ctx_, c.body);
    EXPECT_EQ(Lookups(), c.lookup) << c.name;
    EXPECT_TRUE(writer_.str().starts_with("{\n")) << c.name << writer_.str();
    // The whole console text is compared, so the link must be the only thing printed: the 500
    // answer in the second case leaves no message of its own.
    EXPECT_EQ(console_.str(), link + c.suffix + "'.\n") << c.name;
  }
}

// The code "QVM.1" holds a dot, so the request carries no product filter and the answer may list
// other services. The "BKT" entry is then dropped on the client's side.
TEST_F(ErrorCenterLookupTest, SolutionsOfTheServiceAsATable) {
  script_->outcomes = {Fake::Response(200, R"({"error_list":[
      {"product_short_name":"qvm","error_code":"QVM.1","error_message":"m","error_description":"d",
       "error_solution":"fix it"},
      {"product_short_name":"BKT","error_code":"BKT.1","error_message":"m2","error_description":"d2",
       "error_solution":"other"}]})")};
  processFailedRespBodyAndErrInfo(ctx_, R"({"error_code":"QVM.1","error_msg":"boom"})");
  EXPECT_EQ(writer_.str(), "{\n  \"error_code\": \"QVM.1\",\n  \"error_msg\": \"boom\"\n}\n");
  const std::string out = console_.str();
  EXPECT_TRUE(out.starts_with("Diagnose the request as follows:\n")) << out;
  EXPECT_NE(out.find("fix it"), std::string::npos) << out;
  EXPECT_NE(out.find("Product Name"), std::string::npos) << out;
  // "other" is the action text of the "BKT" entry, so finding it would mean that the filter let a
  // foreign row through.
  EXPECT_EQ(out.find("other"), std::string::npos) << out;
  // The table takes the place of the link; the two are not shown together.
  EXPECT_EQ(out.find("Error Center at"), std::string::npos) << out;
}

// The outer object is itself one level, so 999 lists inside it make 1000, which is still read, and
// 1000 lists make 1001, which is refused. The broken text is 14 characters long, so the parser
// reports its end at column 15.
TEST_F(ErrorCenterLookupTest, AnswerReadUnderTheNestingLimit) {
  struct Case {
    const char* name;
    std::string body;
    std::string error;  // "" when the answer is read
  } cases[] = {
      {"1000 levels", R"({"error_list":)" + std::string(999, '[') + std::string(999, ']') + "}", ""},
      {"1001 levels", R"({"error_list":)" + std::string(1000, '[') + std::string(1000, ']') + "}",
       "exceeded max depth of 1000 nested objects and lists"},
      {"not JSON", "{\"error_list\":", "parse error at line 1, column 15"},
  };
  for (const auto& c : cases) {
    script_->outcomes = {Fake::Response(200, c.body)};
    errorSolutions found;
    auto r = getSolutionsFromErrCenter("?keyword=QVM.1", "QVM", found);
    EXPECT_EQ(r ? std::string() : r.error().errMessage.substr(0, c.error.size()), c.error) << c.name;
    // Holds for the answer that is read as well: its single element is a list, not an object, and
    // is skipped.
    EXPECT_TRUE(found.filteredSolutions.empty()) << c.name;
  }
}

// With warnings off no request is made, although "NotFound" would otherwise be looked up, and the
// console stays empty.
TEST_F(ErrorCenterLookupTest, WarningsOffShowOnlyTheAnswer) {
  common::WarnMode = false;
  processFailedRespBodyAndErrInfo(ctx_, R"({"error_code":"NotFound"})");
  EXPECT_TRUE(script_->requests.empty());
  EXPECT_EQ(console_.str(), "");
  EXPECT_EQ(writer_.str(), "{\n  \"error_code\": \"NotFound\"\n}\n");
}

}  // namespace
}  // namespace orvex::cli
