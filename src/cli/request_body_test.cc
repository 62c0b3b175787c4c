#include "cli/request_body.h"

#include <gtest/gtest.h>

#include "cli/param_filing.h"
#include "cli/request_test_support.h"
#include "cli/xml_body.h"
#include "common/messages.h"
#include "model/skeleton.h"

namespace orvex::cli {
namespace {

using testing::Api;

class RequestBodyTest : public testing::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    auto tags = Api("tags.[N]", "body", "array<string>");
    tags.MaxItems = 3;
    auto pass = Api("adminPass", "body");
    pass.Format = "password";
    params_ = {Api("name", "body"), Api("servers.[N].name", "body"), Api("servers.[N].size", "body", "integer"),
               tags, Api("meta", "body", "object"), Api("labels.{*}", "body"), pass,
               Api("raw", "body", "!integer"), Api("big", "body", "integer"), Api("ok", "body", "boolean"),
               Api("ratio", "body", "number")};
  }
  // Files `typed` against the body parameters and builds the body.
  std::string Body(const std::vector<std::pair<std::string, std::string>>& typed,
                   const std::string& contentType = "") {
    ctx_ = model::NewContext();
    SetParams(params_);
    for (const auto& [k, v] : typed) Type(k, v);
    if (auto r = TransformInputParams(*ctx_); !r) return "filing: " + r.error().GetErrorMessage();
    model::CLIRequest req;
    req.HasBodyParams = true;
    req.ContentType = contentType;
    auto r = buildRequestBody(*ctx_, req);
    return r ? req.Body.data : r.error().GetErrorMessage();
  }
  std::vector<common::InnerParam> params_;
};

TEST_F(RequestBodyTest, TypedParametersBecomeOneCompactJsonTree) {
  EXPECT_EQ(Body({{"name", "web"}, {"servers.1.name", "a"}, {"servers.1.size", "2"}, {"servers.2.name", "b"},
                  {"tags.1", "x"}}),
            R"({"name":"web","servers":[{"name":"a","size":2},{"name":"b"}],"tags":["x"]})");
  EXPECT_EQ(Body({}), "{}");
  EXPECT_EQ(Body({{"tags.2", "y"}, {"tags.1", "x"}}), R"({"tags":["x","y"]})");
  EXPECT_EQ(Body({{"tags.01", "x"}}), R"({"tags":["x"]})");
  EXPECT_EQ(Body({{"servers.10.name", "j"}, {"servers.2.name", "b"}, {"servers.1.name", "a"}, {"servers.3.name", "c"},
                  {"servers.4.name", "d"}, {"servers.5.name", "e"}, {"servers.6.name", "f"}, {"servers.7.name", "g"},
                  {"servers.8.name", "h"}, {"servers.9.name", "i"}}),
            R"({"servers":[{"name":"a"},{"name":"b"},{"name":"c"},{"name":"d"},{"name":"e"},{"name":"f"},)"
            R"({"name":"g"},{"name":"h"},{"name":"i"},{"name":"j"}]})");
  EXPECT_EQ(Body({{"meta", R"({"k":[1,2]})"}}), R"({"meta":{"k":[1,2]}})");
  EXPECT_EQ(Body({{"meta", "not json"}}), R"({"meta":"not json"})");
  EXPECT_EQ(Body({{"labels.env", "prod"}, {"labels.tier", "1"}}), R"({"labels":{"env":"prod","tier":"1"}})");
  EXPECT_EQ(Body({{"servers", "[]"}}), R"({"servers":[]})");
  EXPECT_EQ(Body({{"labels", "{}"}}), R"({"labels":{}})");
  EXPECT_EQ(Body({{"raw", "007"}, {"ok", "t"}}), R"({"ok":true,"raw":"007"})");
  // Long whole numbers arrive exactly; escapes of "<", ">", "&".
  EXPECT_EQ(Body({{"big", "9007199254740993"}, {"name", "<a&b>"}}), R"({"big":9007199254740993,"name":"\u003ca\u0026b\u003e"})");
}

TEST_F(RequestBodyTest, BackslashesReachTheServerAsTyped) {
  const std::string body = Body({{"name", R"(C:\dir\n "q" \)"}});
  EXPECT_EQ(body, R"({"name":"C:\\dir\\n \"q\" \\"})");
  auto decoded = nlohmann::json::parse(body, nullptr, false);
  ASSERT_FALSE(decoded.is_discarded()) << body;
  EXPECT_EQ(decoded["name"], R"(C:\dir\n "q" \)");
}

TEST_F(RequestBodyTest, IntegersBeyondSixtyFourBitsKeepTheirDigits) {
  const std::string big = "123456789012345678901234567890";
  EXPECT_EQ(Body({{"meta", R"({"id":)" + big + R"(,"n":[-98765432109876543210,1.50]})"}}),
            R"({"meta":{"id":)" + big + R"(,"n":[-98765432109876543210,1.5]}})");
  EXPECT_EQ(Body({{"meta", R"({"id":)" + big + "}"}}, "application/xml"),
            "<ApiRequestBodyMap>\n\t<meta>\n\t\t<id>" + big + "</id>\n\t</meta>\n</ApiRequestBodyMap>");
}

TEST_F(RequestBodyTest, BodyFaultsAreTaggedErrors) {
  auto use = [](std::string_view key, std::string_view name) {
    return "[USE_ERROR]" + common::GetMessageWithOneParam(key, name);
  };
  struct Case {
    std::vector<std::pair<std::string, std::string>> typed;
    std::string want;
  } cases[] = {
      {{{"tags.2", "y"}}, use("PARAM_ARRAY_NOCONTINUOUS_ERROR", "tags.2")},
      {{{"servers.1.name", "a"}, {"servers.3.name", "c"}}, use("PARAM_ARRAY_NOCONTINUOUS_ERROR", "servers.3.name")},
      {{{"servers.0.name", "z"}}, use("PARAM_ARRAY_INDEX_0_ERROR", "servers.0.name")},
      {{{"tags.4", "x"}, {"tags.1", "a"}, {"tags.2", "b"}, {"tags.3", "c"}},
       "[USE_ERROR]" + common::GetMessageWithThreeParam("PARAM_ITEMS_OUTOFRANGE_ERROR", "tags.4", "0", "3")},
      {{{"servers.1.size", "big"}},
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "integer", "servers.1.size")},
      {{{"servers.1", "[]"}},
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "map", "servers.1")},
      {{{"servers", "{}"}},
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "array", "servers")},
      {{{"ratio", "nan"}},
       "[CLI_ERROR]" + common::GetMessageWithOneParam("REQUEST_BODY_PARSE_ERROR", "json: unsupported value: NaN")},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& [k, v] : c.typed) label += k + "=" + v + " ";
    EXPECT_EQ(Body(c.typed), c.want) << label;
  }
}

TEST_F(RequestBodyTest, XmlBodies) {
  EXPECT_EQ(Body({{"name", "a<b"}, {"servers.1.name", "x"}, {"servers.2.name", "y"}}, "application/xml;charset=UTF-8"),
            "<ApiRequestBodyMap>\n\t<name>a&lt;b</name>\n\t<servers>\n\t\t<servers>\n\t\t\t<name>x</name>\n"
            "\t\t</servers>\n\t\t<servers>\n\t\t\t<name>y</name>\n\t\t</servers>\n\t</servers>\n</ApiRequestBodyMap>");
  EXPECT_EQ(Body({}, "application/xml"),
            "[CLI_ERROR]" + common::GetMessage("XML_REQUEST_BODY_PARSE_UNKNOW_BODY_TYPE_ERROR"));
  auto list = EncodeXmlBody(nlohmann::json::parse(R"([1,{"a":true},[],{}])"));
  ASSERT_TRUE(list);
  EXPECT_EQ(*list,
            "<ApiRequestBodyItem>\n\t<ApiRequestBodyItem>1</ApiRequestBodyItem>\n\t<ApiRequestBodyItem>\n"
            "\t\t<a>true</a>\n\t</ApiRequestBodyItem>\n</ApiRequestBodyItem>");
  EXPECT_EQ(*EncodeXmlBody(nlohmann::json::object()), "");
  // A free key cannot write markup of its own.
  EXPECT_FALSE(EncodeXmlBody(nlohmann::json::parse(R"({"a><b":1})")));
}

TEST_F(RequestBodyTest, PlaceholderBodyIsTheValueItself) {
  auto whole = Api("body", "body");
  whole.IsPlaceholder = true;
  params_ = {whole};
  EXPECT_EQ(Body({{"body", "abc"}}), R"("abc")");
  EXPECT_EQ(Body({{"body", "abc"}}, "application/xml"),
            "[CLI_ERROR]" + common::GetMessage("XML_REQUEST_BODY_PARSE_UNKNOW_BODY_TYPE_ERROR"));
}

TEST_F(RequestBodyTest, DryRunMasksSecretValuesOnly) {
  common::DryRunFlag = true;
  EXPECT_EQ(Body({{"adminPass", "pw"}, {"name", "web"}}), R"({"adminPass":"****","name":"web"})");
  common::DryRunFlag = false;
  EXPECT_EQ(Body({{"adminPass", "pw"}, {"name", "web"}}), R"({"adminPass":"pw","name":"web"})");
}

TEST_F(RequestBodyTest, JsonInputBodyWinsOverTypedParameters) {
  ctx_ = model::NewContext();
  SetParams(params_);
  auto info = std::make_shared<model::JsonInputInfo>();
  info->JsonKey = "cli-jsonInput";
  info->Content = std::make_shared<model::Skeleton>();
  info->Content->Body = nlohmann::json::parse(R"({"z":1,"a":{"id":12345678901234567890,"p":"a\\b"},"adminPass":"pw"})");
  Cmd().JsonInputInfo = info;
  ctx_->BodyParams["name"] = common::MakeInputParam("ignored");
  model::CLIRequest req;
  req.HasBodyParams = true;
  req.ContentType = "application/xml";
  ASSERT_TRUE(buildRequestBody(*ctx_, req));
  EXPECT_EQ(req.Body.data, R"({"a":{"id":12345678901234567890,"p":"a\\b"},"adminPass":"pw","z":1})");
  common::DryRunFlag = true;
  ASSERT_TRUE(buildRequestBody(*ctx_, req));
  EXPECT_EQ(req.Body.data, R"({"a":{"id":12345678901234567890,"p":"a\\b"},"adminPass":"****","z":1})");
  // A null body counts as none.
  info->Content->Body = nlohmann::json();
  req.Body = {};
  req.HasBodyParams = false;
  ASSERT_TRUE(buildRequestBody(*ctx_, req));
  EXPECT_EQ(req.Body.kind, model::RequestBody::Kind::None);
}

TEST(RequestDataTest, EveryAttemptGetsTheWholeBody) {
  EXPECT_EQ(*formatRequestData({}), "");
  EXPECT_EQ(*formatRequestData({model::RequestBody::Kind::Multipart, "--b--"}), "--b--");
  auto bad = formatRequestData({model::RequestBody::Kind::Unsupported, "x"});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().GetErrorMessage(), "invalid request data");
}

}  // namespace
}  // namespace orvex::cli
