/*
 * Runs TransformInputParams on a whole context and checks where each typed name ends up. A test
 * declares the API's parameters with SetParams, enters names and values with Type, and calls
 * Filed, which gives back the error text. It then looks at the position maps of ctx_, at
 * IsEncrypt, or at the console. Filing leaves its results in the context, so a test with several
 * cases puts a new context into ctx_ before it declares parameters and types names again.
 */
#include "cli/param_filing.h"

#include <gtest/gtest.h>

#include "cli/request_test_support.h"
#include "common/messages.h"

namespace orvex::cli {
namespace {

using testing::Api;

class ParamFilingTest : public testing::RequestTest {
 protected:
  // Success comes back as the empty text, so one comparison covers both outcomes, and an
  // unexpected refusal shows its message in the test output.
  std::string Filed() {
    auto r = TransformInputParams(*ctx_);
    return r ? std::string() : r.error().GetErrorMessage();
  }
};

TEST_F(ParamFilingTest, NamesLandInTheMapsOfTheirPositions) {
  SetParams({Api("X-Trace", "header"), Api("id", "path"), Api("limit", "query", "integer"),
             Api("servers.[N].name", "body"), Api("token", "cookie"), Api("file", "formData", "file"),
             Api("region", "query"), Api("project_id", "path")});
  Type("X-Trace", "t1");
  Type("id", "i1");
  Type("limit", "10");
  Type("servers.1.name", "web");
  Type("token", "c1");
  Type("file", "/tmp/f");
  // The API declares region as a query parameter, yet the cli- form is a system parameter in its
  // own right: it lands in Options under its typed name, and the query map must not receive it.
  Type("cli-region", "r1");
  Type("cli-output", "json");
  Type("cli-access-key", "AK");
  Type("project_id", "P1");
  // The empty value matters: isSysWhiteParam accepts --debug only without a value. The word passes
  // without an error and is not kept as an option, which the last check of this test confirms.
  Type("--debug", "");
  Type("--DryRun", "");
  ASSERT_EQ(Filed(), "");
  const model::Context& c = *ctx_;
  EXPECT_TRUE(c.HeaderParams.contains("X-Trace"));
  EXPECT_TRUE(c.PathParams.contains("id"));
  EXPECT_TRUE(c.QueryParams.contains("limit"));
  EXPECT_TRUE(c.BodyParams.contains("servers.1.name"));
  EXPECT_TRUE(c.CookieParams.contains("token"));
  EXPECT_TRUE(c.FormData.contains("file"));
  EXPECT_TRUE(c.Options.contains("cli-region"));
  EXPECT_FALSE(c.QueryParams.contains("cli-region"));
  EXPECT_TRUE(c.Options.contains("cli-output"));
  EXPECT_TRUE(c.AuthParams.contains("cli-access-key"));
  // Credential names of the "option" position go to AuthParams instead of Options, not to both.
  EXPECT_FALSE(c.Options.contains("cli-access-key"));
  // An API path parameter typed as project_id is also an identity.
  EXPECT_TRUE(c.AuthParams.contains("project_id"));
  EXPECT_TRUE(c.PathParams.contains("project_id"));
  // One object, seen through every map.
  EXPECT_EQ(c.PathParams.at("id").get(), c.InputParams.at("id").get());
  EXPECT_FALSE(c.Options.contains("--debug"));
}

// Each row gives the typed pairs and the full message expected. The array rows separate two
// checks: ids.4 fails on its index because MaxItems is 3, while ids.2 has a valid index and fails
// on its element "x". The credential rows list the groups in the order of authParamGroups,
// whichever name was typed first.
TEST_F(ParamFilingTest, RefusalsNameTheParameter) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> typed;
    std::string want;
  } cases[] = {
      {{{"nmae", "x"}}, "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_INVALID_ERROR", "nmae")},
      {{{"cli-region", ""}}, "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", "cli-region")},
      {{{"limit", "ten"}},
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "integer", "limit")},
      {{{"servers.1", "x"}},
       "[USE_ERROR]" + common::GetMessageWithOneParam("BODY_PARTIAL_PARAM_VALUE_INVALID_ERROR", "servers.1")},
      {{{"servers.1", "[]"}, {"servers.1.name", "a"}},
       "[USE_ERROR]" + common::GetMessageWithTwoParam("BODY_PARAM_CONFLICT_ERROR", "servers.1.name", "servers.1")},
      {{{"ids.4", "1"}},
       "[USE_ERROR]" + common::GetMessageWithThreeParam("PARAM_ITEMS_OUTOFRANGE_ERROR", "ids.4", "0", "3")},
      {{{"ids.2", "x"}},
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "array<integer>", "ids.2")},
      {{{"cli-access-key", "AK"}, {"cli-x-auth-token", "T"}},
       "[USE_ERROR]" + common::GetMessageWithOneParam("MORE_THAN_ONE_AUTH_TYPE_ERROR", "AKSK|Token")},
      {{{"access-key", "AK"}, {"cli-username", "u"}, {"X-Auth-Token", "T"}},
       "[USE_ERROR]" + common::GetMessageWithOneParam("MORE_THAN_ONE_AUTH_TYPE_ERROR", "AKSK|Account|Token")},
  };
  for (const auto& c : cases) {
    // Without a new context the names of the previous row would still be in the maps and could
    // cause a refusal of their own.
    ctx_ = model::NewContext();
    auto ids = Api("ids.[N]", "query", "array<integer>");
    ids.MaxItems = 3;
    SetParams({Api("limit", "query", "integer"), ids, Api("servers.[N].name", "body")});
    // Collects the row's pairs as "name=value " so that a failure tells which row it belongs to.
    std::string label;
    for (const auto& [k, v] : c.typed) {
      Type(k, v);
      label += k + "=" + v + " ";
    }
    EXPECT_EQ(Filed(), c.want) << label;
  }
}

TEST_F(ParamFilingTest, AcceptedEdgesOfTheFilingRules) {
  auto ids = Api("ids.[N]", "query", "array<integer>");
  ids.MaxItems = 3;
  SetParams({ids, Api("servers.[N].name", "body"), Api("note", "body")});
  // The index equal to MaxItems is still accepted; 4 is the first one refused.
  Type("ids.3", "7");
  // Stops above the [N] level, so it is a partial match. A JSON array is accepted there, whereas
  // the plain text "x" for servers.1 is refused in the test above.
  Type("servers", "[]");
  // An empty value is allowed for a body parameter only; in the other positions it is an error.
  Type("note", "");
  Type("access-key", "AK");
  Type("secret-key", "SK");
  EXPECT_EQ(Filed(), "");
  EXPECT_TRUE(ctx_->BodyParams.contains("note"));
  EXPECT_TRUE(ctx_->AuthParams.contains("access-key"));
  // Of the key pair only the secret half is marked for encryption.
  EXPECT_TRUE(ctx_->AuthParams.at("secret-key")->IsEncrypt);
  EXPECT_FALSE(ctx_->AuthParams.at("access-key")->IsEncrypt);
}

TEST_F(ParamFilingTest, ShortNameWithItsCliFormGoesToTheApiWithOneWarning) {
  SetParams({Api("region", "query")});
  Type("region", "api-region");
  Type("cli-region", "r1");
  ASSERT_EQ(Filed(), "");
  EXPECT_EQ(ctx_->QueryParams.at("region")->Value, "api-region");
  EXPECT_EQ(ctx_->Options.at("cli-region")->Value, "r1");
  EXPECT_FALSE(ctx_->Options.contains("region"));
  // The whole console text is compared, so a second warning would fail the test as well.
  EXPECT_EQ(Console(), common::GetMessageWithFourParam("INPUT_RESERVED_PARAM_PRIORITY_TIPS", "cli-region", "region",
                                                      "cli-region", util::ProductName) +
                           "\n");
  // An API without the parameter drops the short name silently.
  ctx_ = model::NewContext();
  SetParams({Api("limit", "query")});
  Type("region", "x");
  Type("cli-region", "r1");
  EXPECT_EQ(Filed(), "");
  EXPECT_FALSE(ctx_->Options.contains("region"));
  EXPECT_FALSE(ctx_->QueryParams.contains("region"));
}

// mode is both a short reserved name and a parameter of this API, and no cli-mode is typed to
// settle it, so the user is asked. Answer a files it as a system parameter, b as an API parameter,
// c as both, and d refuses it. The letter may be upper case. An empty line, extra words or the end
// of input are errors, and the name is then filed nowhere.
TEST_F(ParamFilingTest, UndecidedShortNameAsksWhereItBelongs) {
  struct Case {
    const char* answer;
    bool sys, api;
    std::string err;
  } cases[] = {
      {"a\n", true, false, ""},
      {"B\n", false, true, ""},
      {"c\n", true, true, ""},
      {"d\n", false, false, "[USE_ERROR]" + common::GetMessage("INVALID_PARAMETER")},
      {"\n", false, false, "[USE_ERROR]unexpected newline"},
      {"a b\n", false, false, "[USE_ERROR]expected newline"},
      {"", false, false, "[USE_ERROR]EOF"},
  };
  for (const auto& c : cases) {
    ctx_ = model::NewContext();
    SetParams({Api("mode", "query")});
    Type("mode", "fast");
    Input(c.answer);
    EXPECT_EQ(Filed(), c.err) << c.answer;
    EXPECT_EQ(ctx_->Options.contains("mode"), c.sys) << c.answer;
    EXPECT_EQ(ctx_->QueryParams.contains("mode"), c.api) << c.answer;
  }
  // Completion never asks: the name is a system parameter.
  ctx_ = model::NewContext();
  SetParams({Api("mode", "query")});
  Cmd().SetAutoComplete(true);
  Type("mode", "fast");
  // With no input at hand a question would end in the EOF error of the last row above, so the
  // empty result shows that none was asked.
  Input("");
  EXPECT_EQ(Filed(), "");
  EXPECT_TRUE(ctx_->Options.contains("mode"));
}

TEST_F(ParamFilingTest, ApiXAuthTokenHeaderIsAlwaysASecretSystemParameter) {
  auto header = Api("X-Auth-Token", "header");
  header.Format = "password";
  auto pass = Api("password", "body");
  pass.Format = "password";
  SetParams({header, Api("userPassword", "query"), pass});
  auto tok = Type("X-Auth-Token", "T");
  // One answer is supplied, and it sends password to the API. X-Auth-Token is also both reserved
  // and declared by the API, but it must not use up this answer: it becomes a credential without a
  // question.
  Input("b\n");
  auto pw = Type("password", "pw");
  Type("userPassword", "visible");
  ASSERT_EQ(Filed(), "");
  EXPECT_TRUE(ctx_->AuthParams.contains("X-Auth-Token"));
  EXPECT_FALSE(ctx_->HeaderParams.contains("X-Auth-Token"));
  EXPECT_TRUE(tok->IsEncrypt);
  EXPECT_TRUE(ctx_->BodyParams.contains("password"));
  EXPECT_TRUE(pw->IsEncrypt);
  // The API entry has no "password" format, and the word inside the name does not count, so the
  // value stays unmarked.
  EXPECT_FALSE(ctx_->InputParams.at("userPassword")->IsEncrypt);
}

}  // namespace
}  // namespace orvex::cli
