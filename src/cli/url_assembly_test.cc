/*
 * Checks, as exact strings, how parameters become the path, query and host list of a request. A
 * table test covers the rendering of one array; the fixture tests then run buildPath, buildQuery
 * and buildEndpointAndHostList on a context whose parameter maps, profile and hooks they fill
 * first. Results land in req_, while ctx_->DebugRequest holds a parallel copy in which values
 * marked IsEncrypt show as ****. What a test sets stays in force for its later calls, so the order
 * of its steps matters.
 */
#include "cli/url_assembly.h"

#include <gtest/gtest.h>

#include "cli/array_render.h"
#include "cli/request_test_support.h"
#include "common/messages.h"

namespace orvex::cli {
namespace {

using testing::Api;
using testing::Required;

// A style the position knows wins over the collection format: path with "matrix" and "pipes" gives
// ;ids=a;ids=b. Case counts, so "Matrix" is passed over and the same format gives a|b; likewise
// "label" means nothing in a header, where "ssv" then gives "a b". In a cookie, "csv" without a
// style still repeats the key.
TEST(ArrayRenderTest, StylesAndCollectionFormatsByPosition) {
  struct Case {
    const char* position;
    const char* style;
    bool explode;
    const char* format;
    const char* want;
  } cases[] = {
      {"path", "simple", false, "", "a,b"},       {"path", "simple", true, "", "a,b"},
      {"path", "label", false, "", ".a,b"},       {"path", "label", true, "", ".a.b"},
      {"path", "matrix", false, "", ";ids=a,b"},  {"path", "matrix", true, "", ";ids=a;ids=b"},
      {"path", "form", false, "", "a,b"},          {"path", "", false, "csv", "a,b"},
      {"path", "", false, "ssv", "a b"},           {"path", "", false, "tsv", "a\tb"},
      {"path", "", false, "pipes", "a|b"},         {"path", "", false, "multi", "a,b"},
      {"path", "Matrix", false, "pipes", "a|b"},   {"path", "matrix", true, "pipes", ";ids=a;ids=b"},
      {"query", "form", false, "", "&ids=a,b"},    {"query", "form", true, "", "&ids=a&ids=b"},
      {"query", "spaceDelimited", false, "", "&ids=a%20b"}, {"query", "spaceDelimited", true, "", "&ids=a&ids=b"},
      {"query", "pipeDelimited", false, "", "&ids=a|b"},    {"query", "deepObject", false, "", "&ids=a&ids=b"},
      {"query", "", false, "csv", "&ids=a,b"},     {"query", "", false, "ssv", "&ids=a%20b"},
      {"query", "", false, "tsv", "&ids=a%09b"},   {"query", "", false, "pipes", "&ids=a|b"},
      {"query", "", false, "multi", "&ids=a&ids=b"}, {"query", "", false, "", "&ids=a&ids=b"},
      {"header", "simple", false, "", "a,b"},      {"header", "label", false, "ssv", "a b"},
      {"header", "", false, "", "a,b"},            {"cookie", "form", false, "", "ids=a,b"},
      {"cookie", "form", true, "", "ids=a&ids=b"}, {"cookie", "", false, "csv", "ids=a&ids=b"},
      {"formData", "form", false, "pipes", "a|b"}, {"formData", "", false, "", "a,b"},
  };
  for (const auto& c : cases) {
    auto api = Api("ids.[N]", c.position, "array<string>");
    api.Style = c.style;
    api.Explode = c.explode;
    api.CollectionFormat = c.format;
    EXPECT_EQ(RenderArrayForPosition(c.position, {"a", "b"}, "ids", api), c.want)
        << c.position << " style=" << c.style << " explode=" << c.explode << " format=" << c.format;
  }
}

class UrlAssemblyTest : public testing::RequestTest {
 protected:
  // Returns the finished path or the error message, so one string comparison covers both outcomes.
  // buildPath writes its result over the template in req_.Path, which is why the template is set
  // again for each call.
  std::string Path(const std::string& tmpl) {
    req_.Path = tmpl;
    auto r = buildPath(*ctx_, req_, region_);
    return r ? req_.Path : r.error().GetErrorMessage();
  }
  std::string Query() {
    // Starts from an empty request, so a query left by an earlier call cannot pass for this
    // result.
    req_ = {};
    auto r = buildQuery(*ctx_, req_);
    return r ? req_.Query : r.error().GetErrorMessage();
  }
  model::CLIRequest req_;
  common::InputParam region_;
};

TEST_F(UrlAssemblyTest, WorkedPathExample) {
  auto ids = Api("ids.[N]", "path", "array<string>");
  ids.Style = "matrix";
  ids.Explode = true;
  SetParams({Api("group_id", "path"), ids, Api("project_id", "path")});
  CallProfile().ProjectId = "P";
  ctx_->PathParams["group_id"] = common::MakeInputParam("g1");
  // The index places an element, not the order of insertion: ids.2 is stored first and the path
  // still reads a, then b. project_id is not typed and comes from the profile.
  ctx_->PathParams["ids.2"] = common::MakeInputParam("b");
  ctx_->PathParams["ids.1"] = common::MakeInputParam("a");
  EXPECT_EQ(Path("/projects/{{project_id}}/groups/{{group_id}}/tags{{ids}}"), "/projects/P/groups/g1/tags;ids=a;ids=b");
  // Params[1] is ids, the second entry given to SetParams. Once its style is emptied below, the
  // csv format takes over and the leading dot of label disappears.
  Cmd().Params[1].Style = "label";
  Cmd().Params[1].Explode = false;
  EXPECT_EQ(Path("/t{{ids}}"), "/t.a,b");
  Cmd().Params[1].Style = "";
  Cmd().Params[1].CollectionFormat = "csv";
  EXPECT_EQ(Path("/t{{ids}}"), "/ta,b");
}

// Reserved characters are percent-encoded, which keeps a value inside its one segment. Dot
// segments are refused instead, since percent-encoding leaves dots unchanged. Only a whole part
// between slashes or backslashes counts as one, so "v1..2" passes and "a\..\b" fails.
TEST_F(UrlAssemblyTest, PathValuesCannotChangeTheUrl) {
  SetParams({Api("name", "path")});
  struct Case {
    const char* value;
    std::string want;
  } cases[] = {
      {"a/b", "/v1/a%2Fb/x"},
      {"a?b=c#d", "/v1/a%3Fb%3Dc%23d/x"},
      {"{x}", "/v1/%7Bx%7D/x"},
      {"100%", "/v1/100%25/x"},
      {"v1..2", "/v1/v1..2/x"},
      {"..", "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "path", "name")},
      {"../admin", "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "path", "name")},
      {"a\\..\\b", "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "path", "name")},
      {".", "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "path", "name")},
      {"a\r\nX-Evil: 1", "[USE_ERROR]" + common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", "path", "name")},
      // Else the request would go to the collection's address.
      {"", "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", "name")},
  };
  for (const auto& c : cases) {
    ctx_->PathParams["name"] = common::MakeInputParam(c.value);
    EXPECT_EQ(Path("/v1/{{name}}/x"), c.want) << c.value;
  }
}

// Walks through the sources of project_id in one context: an empty typed path value, the typed id
// parameter, then a lookup for a token profile. Each stage clears or replaces what the one before
// relied on.
TEST_F(UrlAssemblyTest, ProjectAndDomainIdsAndMissingParameters) {
  auto miss = [&](const std::string& name) {
    return "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", name);
  };
  SetParams({Required(Api("project_id", "path")), Required(Api("id", "path"))});
  CallProfile("AKSK");
  ctx_->PathParams["id"] = common::MakeInputParam("i");
  EXPECT_EQ(Path("/{{project_id}}/{{id}}"), miss("project_id"));
  // An empty typed id counts as missing; the typed id param then decides.
  ctx_->PathParams["project_id"] = common::MakeInputParam("");
  ctx_->ProjectIdParam->Value = "TYPED";
  // Masking touches only the debug copy; the request itself still carries TYPED.
  ctx_->ProjectIdParam->IsEncrypt = true;
  EXPECT_EQ(Path("/{{project_id}}/{{id}}"), "/TYPED/i");
  EXPECT_EQ(ctx_->DebugRequest.Path, "/****/i");
  // A token profile looks the id up.
  ctx_->ProjectIdParam->Value.clear();
  CallProfile("token");
  int lookups = 0;
  // The hook writes the id into the profile, from which the path is filled. The counter is
  // captured by reference to show that one call makes one lookup.
  CredentialHooksSlot().setProjectIdByRemote = [&](model::Context& c, common::InputParam&) {
    ++lookups;
    c.Command->Profile->ProjectId = "REMOTE";
  };
  EXPECT_EQ(Path("/{{project_id}}/{{id}}"), "/REMOTE/i");
  EXPECT_EQ(lookups, 1);
  // Tool-chain services never get one.
  Cmd().ServiceCategory = "DevOps Toolchain";
  // The lookup above has already written REMOTE to the profile, yet project_id is reported missing
  // for this category.
  EXPECT_EQ(Path("/{{project_id}}/{{id}}"), miss("project_id"));
  Cmd().ServiceCategory.clear();
  ctx_->PathParams.erase("id");
  // The error names id although project_id stands first in the template, so clearing the category
  // has made project_id available again.
  EXPECT_EQ(Path("/{{project_id}}/{{id}}"), miss("id"));

  // domain_id: filled only for global services.
  SetParams({Api("domain_id", "path")});
  EXPECT_EQ(Path("/{{domain_id}}/x"), miss("domain_id"));
  ServiceCallHooksSlot().isGlobalService = [] { return true; };
  Cmd().Profile->DomainId = "D";
  EXPECT_EQ(Path("/{{domain_id}}/x"), "/D/x");
  // Templates without placeholders are taken as they are.
  EXPECT_EQ(Path("/plain/{x}"), "/plain/{x}");
}

// A complete {{b}} can be reported by its name, b. An unclosed {{ or a single brace gives no such
// name, so the error shows the whole path.
TEST_F(UrlAssemblyTest, LeftoverPlaceholdersAndBraces) {
  struct Case {
    const char* path;
    std::string want;
  } cases[] = {
      {"/a/{{b}}/c", "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "b")},
      {"/a/{{b/c", "[USE_ERROR]" + common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "/a/{{b/c")},
      {"/a/{b}", "[USE_ERROR]" + common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "/a/{b}")},
      {"/a/b", ""},
  };
  for (const auto& c : cases) {
    auto r = isPathValid(c.path);
    EXPECT_EQ(r ? std::string() : r.error().GetErrorMessage(), c.want) << c.path;
  }
}

TEST_F(UrlAssemblyTest, WorkedQueryExampleWithEncodedValues) {
  auto ids = Api("ids.[N]", "query", "array<string>");
  ids.CollectionFormat = "csv";
  auto tags = Api("tags.[N]", "query", "array<string>");
  tags.Style = "form";
  tags.Explode = true;
  auto secret = Api("key", "query");
  // The query follows the order of this list, not the order of typing or the alphabet: limit, ids,
  // tags, key.
  SetParams({Api("limit", "query"), ids, tags, secret});
  ctx_->QueryParams["limit"] = common::MakeInputParam("10");
  ctx_->QueryParams["ids.1"] = common::MakeInputParam("a");
  ctx_->QueryParams["ids.2"] = common::MakeInputParam("b");
  // Indexes sort as numbers; as text, tags.10 would come before tags.2 and z before y.
  ctx_->QueryParams["tags.10"] = common::MakeInputParam("z");
  ctx_->QueryParams["tags.2"] = common::MakeInputParam("y");
  EXPECT_EQ(Query(), "?limit=10&ids=a,b&tags=y&tags=z");
  // A value cannot add a query key.
  ctx_->QueryParams["limit"] = common::MakeInputParam("1&admin=true");
  auto k = common::MakeInputParam("k v");
  k->IsEncrypt = true;
  ctx_->QueryParams["key"] = k;
  // The & and = inside limit are encoded, while the comma that joins the ids is a separator and
  // stays bare.
  EXPECT_EQ(Query(), "?limit=1%26admin%3Dtrue&ids=a,b&tags=y&tags=z&key=k%20v");
  EXPECT_EQ(ctx_->DebugRequest.Query, "?limit=1%26admin%3Dtrue&ids=a,b&tags=y&tags=z&key=****");
  ctx_->QueryParams.clear();
  EXPECT_EQ(Query(), "");
}

// Without the option the list stays and is copied to the debug request. With it, both hold one
// entry, masked on the debug side only.
TEST_F(UrlAssemblyTest, EndpointReplacesTheHostList) {
  req_.HostList = {"h1", "h2"};
  ASSERT_TRUE(buildEndpointAndHostList(*ctx_, req_));
  EXPECT_EQ(ctx_->DebugRequest.HostList, (std::vector<std::string>{"h1", "h2"}));
  auto ep = common::MakeInputParam("my.host:8443");
  ep->IsEncrypt = true;
  ctx_->Options["cli-endpoint"] = ep;
  ASSERT_TRUE(buildEndpointAndHostList(*ctx_, req_));
  EXPECT_EQ(req_.HostList, (std::vector<std::string>{"my.host:8443"}));
  EXPECT_EQ(ctx_->DebugRequest.HostList, (std::vector<std::string>{"****"}));
}

// The tag tells where the refused host came from: CLI_ERROR for the endpoint list, USE_ERROR for a
// typed endpoint. Later list entries are checked too, as the second case fails on its second host.
// An endpoint typed as empty text is an error, not the same as no option.
TEST_F(UrlAssemblyTest, HostsMustBeHosts) {
  auto refused = [](const char* tag, std::string_view shown) {
    return std::string(tag) + common::GetMessageWithOneParam("INVALID_REQUEST_HOST_ERROR", shown);
  };
  struct Case {
    std::vector<std::string> hosts;  // the endpoint list
    const char* endpoint;            // a typed cli-endpoint, or nullptr
    bool secret;                     // the typed endpoint is masked
    std::string want;                // "" or the error
  } cases[] = {
      {{"svc.example.test", "[::1]:8443"}, nullptr, false, ""},
      {{"svc.example.test", "svc.example.test@evil.example.test"}, nullptr, false,
       refused("[CLI_ERROR]", "svc.example.test@evil.example.test")},
      {{"svc.example.test/evil"}, nullptr, false, refused("[CLI_ERROR]", "svc.example.test/evil")},
      {{"svc.example.test"}, "my.host@evil.example.test", false, refused("[USE_ERROR]", "my.host@evil.example.test")},
      {{"svc.example.test"}, "my.host@evil.example.test", true, refused("[USE_ERROR]", "****")},
      {{"svc.example.test"}, "", false, refused("[USE_ERROR]", "")},
      {{"bad@host"}, "my.host:8443", false, ""},  // the typed endpoint replaces the list
  };
  for (const auto& c : cases) {
    req_ = {};
    req_.HostList = c.hosts;
    // Drops the endpoint of the previous case, which would otherwise replace this case's list.
    ctx_->Options.clear();
    if (c.endpoint) {
      auto ep = common::MakeInputParam(c.endpoint);
      ep->IsEncrypt = c.secret;
      ctx_->Options["cli-endpoint"] = ep;
    }
    auto r = buildEndpointAndHostList(*ctx_, req_);
    EXPECT_EQ(r ? std::string() : r.error().GetErrorMessage(), c.want) << c.hosts.back();
  }
}

// In a URL the path directly follows the host, so a template opening with @ would turn the host
// before it into user information and name another host. The message shows the placeholder
// unfilled, with single braces, even though the profile has a project id.
TEST_F(UrlAssemblyTest, TemplatePathMustBeginWithASlash) {
  CallProfile().ProjectId = "P";
  SetParams({Api("project_id", "path")});
  struct Case {
    const char* path;
    std::string want;
  } cases[] = {
      {"/v1/{{project_id}}/items", "/v1/P/items"},
      {"/", "/"},
      {"@evil.example.test/v1/{{project_id}}/items",
       "[CLI_ERROR]" +
           common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "@evil.example.test/v1/{project_id}/items")},
      {"v1/items", "[CLI_ERROR]" + common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "v1/items")},
      {"", "[CLI_ERROR]" + common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "")},
  };
  for (const auto& c : cases) EXPECT_EQ(Path(c.path), c.want) << c.path;
}

}  // namespace
}  // namespace orvex::cli
