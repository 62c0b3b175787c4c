/*
 * Checks how a command's typed parameters, options and profile turn into a request that can be
 * sent. The table-driven tests take a new context for each row, so an option or header set by one
 * row cannot reach the next. Several tests go through the fixture's Build and then read the built
 * copy in req_, while the retry and JSON-input tests call their function directly. The last test
 * runs BuildCLIContext and then constructCLIRequest, following typed words to the finished path,
 * query, body and headers. Hooks set inside the tests take the place of profile loading and of the
 * remote domain lookup.
 */
#include "cli/prepare_call.h"

#include <gtest/gtest.h>

#include "cli/request_test_support.h"
#include "common/messages.h"
#include "model/skeleton.h"

namespace orvex::cli {
namespace {

using testing::Api;

class PrepareCallTest : public testing::RequestTest {
 protected:
  // Builds on a fresh copy of the command's request, so a second call in the same test starts
  // again from the template. The error text is returned, with "" for success, so one comparison
  // covers both outcomes.
  std::string Build() {
    req_ = Cmd().Request;
    if (req_.Path.empty()) req_.Path = "/v1/items";  // every API has a path
    auto r = buildRequest(*ctx_, req_, region_);
    return r ? std::string() : r.error().GetErrorMessage();
  }
  model::CLIRequest req_;
  // Stays empty for the tests that use Build; the last test fills it before building the context.
  common::InputParam region_;
};

// The typed auth type matters only for telva with AKSK or SSO, and the service name matches in
// either case. AKSK with derivedSign changes the host mode to DerivedAkSk; SSO keeps its mode, yet
// the type is still stored in the profile. With a token profile, or for cmp, the typed word is
// neither checked nor stored, so "anything" passes. The value itself is case-sensitive:
// DerivedSign is refused.
TEST_F(PrepareCallTest, AuthenticationModePerHost) {
  struct Case {
    const char* service;
    const char* mode;
    const char* authType;  // nullptr: not typed
    std::string err;
    const char* hostMode;
    const char* profileAuthType;
  } cases[] = {
      {"telva", "AKSK", "derivedSign", "", "DerivedAkSk", "derivedSign"},
      {"Telva", "SSO", "derivedSign", "", "SSO", "derivedSign"},
      {"telva", "AKSK", nullptr, "", "AKSK", ""},
      {"telva", "AKSK", "DerivedSign",
       "[USE_ERROR]" + common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-auth-type", "derivedSign"),
       "", ""},
      {"telva", "token", "anything", "", "token", ""},
      {"cmp", "AKSK", "whatever", "", "AKSK", ""},
  };
  for (const auto& c : cases) {
    ctx_ = model::NewContext();
    Cmd().Service = c.service;
    // Two hosts, so that the result must hold one mode per host and not a single shared one.
    Cmd().Request.HostList = {"h1", "h2"};
    CallProfile(c.mode);
    if (c.authType) ctx_->Options["cli-auth-type"] = common::MakeInputParam(c.authType);
    EXPECT_EQ(Build(), c.err) << c.service << " " << c.mode;
    // After an expected error there is no finished request whose modes could be compared.
    if (!c.err.empty()) continue;
    EXPECT_EQ(req_.AuthMode, (std::vector<common::AuthMode>{c.hostMode, c.hostMode})) << c.service << " " << c.mode;
    EXPECT_EQ(Cmd().Profile->AuthType, c.profileAuthType) << c.service << " " << c.mode;
    EXPECT_EQ(req_.Scheme, "https");
  }
  // One host with cli-endpoint: one mode.
  ctx_ = model::NewContext();
  // The list again has two hosts, so a single mode can only come from the cli-endpoint option.
  Cmd().Request.HostList = {"h1", "h2"};
  CallProfile();
  ctx_->Options["cli-endpoint"] = common::MakeInputParam("e1");
  ASSERT_EQ(Build(), "");
  EXPECT_EQ(req_.AuthMode.size(), 1u);
}

// The order is header, option, typed id, profile. The last three rows fill the option, the typed
// id and the profile and still expect no header, because the API needs no credentials or the
// profile's mode is token or SSO.
TEST_F(PrepareCallTest, ProjectIdHeaderPrecedence) {
  struct Case {
    const char* label;
    const char* header;   // X-Project-Id header from the API's parameters
    const char* option;   // cli-x-project-id
    // Assigned in every row, so "" stands for no typed id, whereas a null header or option is not
    // entered in its map at all.
    const char* typedId;  // ProjectIdParam
    const char* profile;
    const char* mode;
    bool auth;
    const char* want;     // "" : no header
  } cases[] = {
      {"header wins", "H", "O", "T", "P", "AKSK", true, "H"},
      {"empty header does not count", "", "O", "T", "P", "AKSK", true, "O"},
      {"option", nullptr, "O", "T", "P", "AKSK", true, "O"},
      {"typed id", nullptr, nullptr, "T", "P", "AKSK", true, "T"},
      {"profile", nullptr, nullptr, "", "P", "AKSK", true, "P"},
      {"nothing anywhere", nullptr, nullptr, "", "", "AKSK", true, ""},
      {"no credentials needed", nullptr, "O", "T", "P", "AKSK", false, ""},
      {"token profile", nullptr, "O", "T", "P", "token", true, ""},
      {"sso profile", nullptr, "O", "T", "P", "SSO", true, ""},
  };
  for (const auto& c : cases) {
    ctx_ = model::NewContext();
    Cmd().Request.XApiExplorerAuth = c.auth;
    CallProfile(c.mode).ProjectId = c.profile;
    if (c.header) Cmd().Request.Headers["X-Project-Id"] = common::MakeInputParam(c.header);
    if (c.option) ctx_->Options["cli-x-project-id"] = common::MakeInputParam(c.option);
    ctx_->ProjectIdParam->Value = c.typedId;
    ASSERT_EQ(Build(), "") << c.label;
    auto it = req_.Headers.find("X-Project-Id");
    EXPECT_EQ(it == req_.Headers.end() ? std::string() : it->second->Value, c.want) << c.label;
  }
}

// Build must ask for the domain id when the profile has none, and must fail if the lookup leaves
// it unset.
TEST_F(PrepareCallTest, GlobalServicesNeedADomainId) {
  ServiceCallHooksSlot().isGlobalService = [] { return true; };
  Cmd().Request.XApiExplorerAuth = true;
  CallProfile();
  int lookups = 0;
  // This hook only counts and leaves DomainId as it was, which leads to the error. The next hook
  // writes D1 into the profile, and the same command then builds.
  CredentialHooksSlot().setDomainIdByRemote = [&](model::Context&) { ++lookups; };
  EXPECT_EQ(Build(), "[USE_ERROR]" + common::GetMessageWithOneParam("CONFIG_AKSK_GLOBAL_MUST_ERROR", util::CliName));
  EXPECT_EQ(lookups, 1);
  CredentialHooksSlot().setDomainIdByRemote = [&](model::Context& c) { c.Command->Profile->DomainId = "D1"; };
  ASSERT_EQ(Build(), "");
  EXPECT_EQ(req_.Headers.at("X-Domain-Id")->Value, "D1");
  // A global call is identified by its domain, so the project header must be absent.
  EXPECT_FALSE(req_.Headers.contains("X-Project-Id"));
}

// A typed count wins over the profile's and is written back to it, under either spelling of the
// option. A typed 0 counts as a value: it replaces the profile's 4. The range 0 to 5 is also
// applied to the profile's own number, so 6 fails with nothing typed.
TEST_F(PrepareCallTest, RetryCountFromTheLineOrTheProfile) {
  struct Case {
    const char* typedName;
    const char* typed;
    long long profile;
    std::string err;
    long long want;
  } cases[] = {
      {nullptr, "", 3, "", 3},
      {"cli-retry-count", "5", 1, "", 5},
      {"retry-count", "0", 4, "", 0},
      {"cli-retry-count", "6", 1,
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "cli-retry-count", "Min.: 0; max.: 5"), 1},
      {"retry-count", "-1", 1,
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "retry-count", "Min.: 0; max.: 5"), 1},
      {nullptr, "", 6,
       "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "cli-retry-count", "Min.: 0; max.: 5"), 6},
  };
  for (const auto& c : cases) {
    ctx_ = model::NewContext();
    CallProfile().RetryCount = c.profile;
    if (c.typedName) ctx_->Options[c.typedName] = common::MakeInputParam(c.typed);
    auto r = checkRetryCount(*ctx_);
    EXPECT_EQ(r ? std::string() : r.error().GetErrorMessage(), c.err) << c.typed << " " << c.profile;
    EXPECT_EQ(Cmd().Profile->RetryCount, c.want) << c.typed << " " << c.profile;
  }
}

// The name is returned with the value, so the caller knows which spelling was found. project_id is
// preferred even when project-id stands first in the JSON. An array does not count as an id, so
// the third row moves on to project-id, whose number 12 is returned as the text "12".
TEST_F(PrepareCallTest, ProjectIdOfTheJsonInputPathGroup) {
  struct Case {
    const char* path;
    std::pair<std::string, std::string> want;
  } cases[] = {
      {R"({"project-id":"B","project_id":"A"})", {"project_id", "A"}},
      {R"({"project-id":"B"})", {"project-id", "B"}},
      {R"({"project_id":["A"],"project-id":12})", {"project-id", "12"}},
      {R"({"other":"x"})", {"", ""}},
  };
  for (const auto& c : cases) {
    ctx_ = model::NewContext();
    auto info = std::make_shared<model::JsonInputInfo>();
    info->Content = std::make_shared<model::Skeleton>();
    info->Content->Path = nlohmann::json::parse(c.path);
    Cmd().JsonInputInfo = info;
    EXPECT_EQ(getJsonInputProjectId(*ctx_), c.want) << c.path;
  }
  // A context without JSON input gives an empty pair.
  EXPECT_EQ(getJsonInputProjectId(*model::NewContext()), (std::pair<std::string, std::string>{}));
}

// No project_id is typed, so its placeholder must be filled from the profile's p1, while server_id
// comes from the typed s-1.
TEST_F(PrepareCallTest, TheWholeRoadFromTypedWordsToTheRequest) {
  auto ids = Api("ids.[N]", "query", "array<string>");
  SetParams({Api("X-Trace", "header"), Api("server_id", "path"), ids, Api("name", "body"),
             Api("project_id", "path")});
  Cmd().Request.Path = "/v1/{{project_id}}/servers/{{server_id}}";
  Cmd().Request.Method = "put";
  Cmd().Request.HasBodyParams = true;
  Cmd().Request.HostList = {"cmp.r1.example"};
  Cmd().Request.XApiExplorerAuth = true;
  Type("server_id", "s-1");
  Type("ids.1", "a");
  Type("name", "web");
  Type("X-Trace", "t");
  Type("cli-region", "r1");
  // Takes the place of profile loading; the region it is handed ends up in the profile.
  CredentialHooksSlot().setProfile = [](model::Context& c, common::InputParam& region) {
    c.Command->Profile = std::make_shared<config::Profile>("default");
    c.Command->Profile->AuthMode = "AKSK";
    c.Command->Profile->ProjectId = "p1";
    c.Command->Profile->Region = region.Value;
    return common::Result<void>{};
  };
  region_.Value = "r1";
  // Has to come before constructCLIRequest, which works on the profile and output settings that
  // this step puts into the context.
  ASSERT_TRUE(BuildCLIContext(*ctx_, region_));
  EXPECT_EQ(Cmd().Output->OutputFormat, "raw");
  auto req = constructCLIRequest(*ctx_, region_);
  ASSERT_TRUE(req) << req.error().GetErrorMessage();
  EXPECT_EQ(req->Path, "/v1/p1/servers/s-1");
  // The index only marks the element's place in the array: the typed ids.1 is sent as ids.
  EXPECT_EQ(req->Query, "?ids=a");
  EXPECT_EQ(req->Body.data, R"({"name":"web"})");
  EXPECT_EQ(req->Headers.at("X-Trace")->Value, "t");
  EXPECT_EQ(req->Headers.at("X-Project-Id")->Value, "p1");
  EXPECT_EQ(req->AuthMode, std::vector<common::AuthMode>{"AKSK"});
  EXPECT_EQ(ctx_->DebugRequest.HostList, std::vector<std::string>{"cmp.r1.example"});
  // The template stays as the definition gave it.
  EXPECT_EQ(Cmd().Request.Path, "/v1/{{project_id}}/servers/{{server_id}}");
}

}  // namespace
}  // namespace orvex::cli
