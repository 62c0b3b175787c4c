#include "cli/json_input.h"

#include <gtest/gtest.h>

#include "cli/header_cookie.h"
#include "cli/request_body.h"
#include "cli/request_test_support.h"
#include "cli/url_assembly.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/test_support.h"
#include "model/skeleton.h"

namespace orvex::cli {
namespace {

using testing::Api;

class JsonInputTest : public testing::RequestTest {
 protected:
  // Points cli-jsonInput at `name` holding `content` and reads it.
  std::string Read(const std::string& name, const std::string& content) {
    const std::string path = dir_ / name;
    testing_support::WriteFile(path, content);
    return ReadPath(path);
  }
  std::string ReadPath(const std::string& path) {
    ctx_ = model::NewContext();
    auto info = std::make_shared<model::JsonInputInfo>();
    info->JsonKey = "cli-jsonInput";
    info->JsonFile = path;
    Cmd().JsonInputInfo = info;
    auto r = UnmarshalJsonInput(*ctx_);
    return r ? std::string() : r.error().GetErrorMessage();
  }
  testing_support::TempDir dir_;
};

TEST_F(JsonInputTest, FilesThatAreRefused) {
  const std::string parse = "[USE_ERROR]" + common::GetMessageWithOneParam("JSONINPUT_FILE_PARSE_ERROR", "cli-jsonInput");
  const std::string shape = "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_JSONINPUT_FORMAT_ERROR", "cli-jsonInput",
                                                                          common::GetSupportUrl(common::docParamInput));
  struct Case {
    const char* name;
    std::string content;
    std::string want;
  } cases[] = {
      {"in.JSON", R"({"query":{"a":1}})", ""},
      {"in.json", R"({"cookie":{}})", ""},
      {"in.json", R"({"body":1})", ""},
      {"in.json", R"({"Body":{"x":1}})", ""},
      {"in.json", "{}", shape},
      {"in.json", R"({"headers":{"a":1}})", shape},
      {"in.json", "null", shape},
      {"in.json", R"({"query":null})", shape},
      {"in.json", R"({"query":[1]})", parse},
      {"in.json", "[1]", parse},
      {"in.json", "{\"query\":{\"a\":1}}\n---- delete this line ----\n{}", parse},
      {"in.json", "{\"query\":", parse},
      {"in.txt", "{}",
       "[USE_ERROR]" + common::GetMessageWithTwoParam("INCORRECT_FILE_TYPE_ERROR", "cli-jsonInput", ".json")},
      {"json", "{}",
       "[USE_ERROR]" + common::GetMessageWithTwoParam("INCORRECT_FILE_TYPE_ERROR", "cli-jsonInput", ".json")},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.name, c.content), c.want) << c.name << " " << c.content;
  // A folder name with a dot gives no extension to a file without one.
  std::filesystem::create_directory(dir_ / "conf.d");
  testing_support::WriteFile(dir_ / "conf.d/input", "{}");
  EXPECT_EQ(ReadPath(dir_ / "conf.d/input"),
            "[USE_ERROR]" + common::GetMessageWithTwoParam("INCORRECT_FILE_TYPE_ERROR", "cli-jsonInput", ".json"));
}

TEST_F(JsonInputTest, SizeLimitIsFiveMebibytesInclusive) {
  const std::string head = R"({"body":")";
  const size_t limit = 5 * 1024 * 1024;
  std::string exact = head + std::string(limit - head.size() - 2, 'x') + "\"}";
  ASSERT_EQ(exact.size(), limit);
  EXPECT_EQ(Read("big.json", exact), "");
  EXPECT_EQ(Read("big.json", exact + " "),
            "[USE_ERROR]" + common::GetMessageWithTwoParam("READ_PARAM_FILE_ERROR", "cli-jsonInput",
                                                          common::GetMessage("FILE_OVERSIZE_ERROR")));
  EXPECT_NE(ReadPath(dir_ / "missing.json"), "");
}

TEST_F(JsonInputTest, GroupsBecomeParameterMapsOfText) {
  ASSERT_EQ(Read("in.json", R"({"query":{"ids":["a","b"],"n":1.5,"m":10,"on":true}})"), "");
  auto params = assembleJsonInputParams(*ctx_, *JsonInputGroup(*ctx_, "query"), "query");
  ASSERT_TRUE(params);
  std::map<std::string, std::string> got;
  for (const auto& [k, v] : *params) got[k] = v->Value;
  EXPECT_EQ(got, (std::map<std::string, std::string>{
                     {"ids.1", "a"}, {"ids.2", "b"}, {"n", "1.5"}, {"m", "10"}, {"on", "true"}}));
  for (const char* bad : {R"({"a":null})", R"({"a":{"b":1}})", R"({"a":[[1]]})"}) {
    auto r = assembleJsonInputParams(*ctx_, nlohmann::json::parse(bad), "query");
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().GetErrorMessage(), "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_UNKNOW_TYPE_ERROR", "a"))
        << bad;
  }
}

TEST_F(JsonInputTest, CustomValuesAreConfirmedOnceAndUsedAsWritten) {
  struct Case {
    const char* answer;
    std::string want;
  } cases[] = {
      {"Y\n", ""},
      {"\n", "[USE_ERROR]" + common::GetMessageWithOneParam("CUSTOM_PARAM_KEY_NOT_ALLOW_ERROR", "cli-jsonInput")},
      {"", "[USE_ERROR]" + common::GetMessage("INVALID_PARAMETER")},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read("in.json", R"({"query":{"a":"custom.x","b":"custom.y"}})"), "");
    Input(c.answer);
    auto r = assembleJsonInputParams(*ctx_, *JsonInputGroup(*ctx_, "query"), "query");
    EXPECT_EQ(r ? std::string() : r.error().GetErrorMessage(), c.want) << c.answer;
    if (r) {
      EXPECT_EQ(r->at("a")->Value, "custom.x");
      EXPECT_TRUE(ctx_->ConfirmCustomJsonInput);
      // Asked once per run: the whole-body test does not ask again.
      EXPECT_TRUE(executionWhenCustomInJsonInput(*ctx_, R"({"k":"custom.z"})", true));
    }
  }
}

// Secrets given in the file are masked like secrets typed on the line.
TEST_F(JsonInputTest, SecretsFromTheFileAreMaskedInEveryShownForm) {
  ASSERT_EQ(Read("in.json", R"({"path":{"id":"s3cret-path"},"query":{"pw":"s3cret-query","tag":"custom.k"},
      "header":{"X-Pass":"s3cret-header"},"body":{"user":{"password":"s3cret-body"},"name":"web"}})"),
            "");
  Input("y\n");
  auto secret = [](common::InnerParam p) {
    p.Format = "password";
    return p;
  };
  SetParams({secret(Api("X-Pass", "header")), secret(Api("id", "path")), secret(Api("pw", "query")),
             Api("tag", "query"), secret(Api("user.password", "body")), Api("name", "body")});
  CallProfile("token");
  common::DryRunFlag = true;
  model::CLIRequest req;
  req.Path = "/v1/{{id}}";
  req.HasBodyParams = true;
  common::InputParam region;
  ASSERT_TRUE(buildPath(*ctx_, req, region));
  ASSERT_TRUE(buildQuery(*ctx_, req));
  ASSERT_TRUE(buildRequestBody(*ctx_, req));
  ASSERT_TRUE(buildHeader(*ctx_, req));
  model::HttpRequest http;
  addHeaderParams(req, http);
  EXPECT_EQ(ctx_->DebugRequest.Path, "/v1/****");
  EXPECT_EQ(ctx_->DebugRequest.Query, "?pw=****&tag=****");
  EXPECT_EQ(http.headers.Get("X-Pass"), "****");
  EXPECT_EQ(req.Body.data, R"({"name":"web","user":{"password":"****"}})");
  // The real request still carries the values.
  EXPECT_EQ(req.Path, "/v1/s3cret-path");
  EXPECT_EQ(req.Query, "?pw=s3cret-query&tag=custom.k");
}

TEST(SkeletonRecordTest, GroupKeysMatchExactlyThenIgnoringCase) {
  auto s = model::DecodeSkeleton(R"({"QUERY":{"a":1},"query":{"b":2},"FormData":{"f":1},"Body":null,"extra":[]})");
  ASSERT_TRUE(s);
  EXPECT_EQ(*s->Query, nlohmann::json::parse(R"({"b":2})"));
  EXPECT_EQ(*s->FormData, nlohmann::json::parse(R"({"f":1})"));
  EXPECT_FALSE(s->Body);
}

}  // namespace
}  // namespace orvex::cli
