#include "cli/service_match.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/run_flags.h"
#include "config/configuration.h"
#include "config/profile.h"
#include "resource/file_cache.h"
#include "util/terminal_size.h"

namespace orvex::cli {
namespace {

using resource::EndpointDefinition;
using resource::EndpointList;
using resource::LookupResult;
using resource::OperationDefinition;
using resource::OperationList;
using resource::ServiceDefinition;

ServiceDefinition Svc(std::string name, std::string category = "Compute", bool global = false) {
  return ServiceDefinition{{std::move(name), "display"}, std::move(category), global};
}

OperationList Ops(bool multiple, std::vector<OperationDefinition> defs) {
  OperationList list;
  list.IsMultiple = multiple;
  for (auto& d : defs) {
    std::string key = d.Name;
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    list.ApiList[key] = std::move(d);
  }
  return list;
}

EndpointList Endpoints(std::vector<std::pair<std::string, std::vector<std::string>>> groups) {
  EndpointList list;
  for (auto& [region, hosts] : groups) list.GroupList.push_back(EndpointDefinition{region, "g", "", hosts});
  return list;
}

class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::SetConsoleStream(&out_);
    common::SetAnsiColor(false);
    common::WarnMode = true;
    common::MessageLanguage = "en";
    // Lists fall back to one name per line, as when output is piped.
    util::SetTerminalColumnsSource([]() -> std::optional<int> { return std::nullopt; });
    ctx_.Command = model::NewCommand();
    ctx_.Write = &out_;
    MatchSources& s = MatchSourcesSlot();
    s.onlineServices = [this]() -> common::Result<LookupResult<std::vector<ServiceDefinition>>> {
      return LookupResult<std::vector<ServiceDefinition>>{cachedServices_, servicesFromCache_};
    };
    s.remoteServices = [this]() -> common::Result<std::vector<ServiceDefinition>> {
      ++remoteServiceCalls_;
      if (remoteFails_) return common::Fail(common::ApiExplorerTagError(std::string("remote down")));
      return remoteServices_;
    };
    s.refreshServices = [this](const std::vector<ServiceDefinition>& l) { refreshedServices_ = l; };
    s.onlineOperations = [this](model::Command&) -> common::Result<LookupResult<OperationList>> {
      return LookupResult<OperationList>{cachedOps_, true};
    };
    s.remoteOperations = [this](model::Command&) -> common::Result<OperationList> { return remoteOps_; };
    s.onlineEndpoints = [this](model::Command&) -> common::Result<LookupResult<EndpointList>> {
      return LookupResult<EndpointList>{cachedEndpoints_, true};
    };
    s.remoteEndpoints = [this](model::Command&) -> common::Result<EndpointList> {
      ++remoteEndpointCalls_;
      return remoteEndpoints_;
    };
    s.refreshList = [this](std::string_view, std::string_view kind, resource::CliData&) {
      refreshedKinds_.emplace_back(kind);
    };
  }
  void TearDown() override {
    ResetMatchSources();
    util::SetTerminalColumnsSource(nullptr);
    common::SetConsoleStream(nullptr);
    MatchedServiceIsGlobal = false;
  }
  model::Command& cmd() { return *ctx_.Command; }
  void Type(std::string name, std::string value) { ctx_.InputParams[name] = common::MakeInputParam(value); }

  std::ostringstream out_;
  model::Context ctx_;
  std::vector<ServiceDefinition> cachedServices_, remoteServices_, refreshedServices_;
  bool servicesFromCache_ = true;
  bool remoteFails_ = false;
  int remoteServiceCalls_ = 0;
  int remoteEndpointCalls_ = 0;
  OperationList cachedOps_, remoteOps_;
  EndpointList cachedEndpoints_, remoteEndpoints_;
  std::vector<std::string> refreshedKinds_;
};

TEST_F(MatchTest, ServiceMatchesIgnoringCaseAndTakesCanonicalFields) {
  cachedServices_ = {Svc("CMP"), Svc("IAM", "Security", true), Svc("iam", "Other")};
  cmd().Service = "Iam";
  ASSERT_TRUE(isServiceValid(cmd()));
  EXPECT_EQ(cmd().Service, "IAM");
  EXPECT_EQ(cmd().ServiceCategory, "Security");
  EXPECT_TRUE(MatchedServiceIsGlobal);
  EXPECT_EQ(remoteServiceCalls_, 0);
}

TEST_F(MatchTest, ServiceMissingFromCacheIsDecidedByOneRemoteFetch) {
  struct Case {
    const char* name;
    bool fromCache;
    bool remoteHasIt;
    bool remoteFails;
    std::string error;  // "" for a match
    int remoteCalls;
  } cases[] = {
      {"found after refetch", true, true, false, "", 1},
      {"refetch lacks it too", true, false, false, "[USE_ERROR]Unsupported service: NEW.", 1},
      {"refetch fails", true, false, true, "[APIE_ERROR]remote down", 1},
      {"list was just fetched", false, true, false, "[USE_ERROR]Unsupported service: NEW.", 0},
  };
  for (const auto& c : cases) {
    cachedServices_ = {Svc("CMP")};
    servicesFromCache_ = c.fromCache;
    remoteFails_ = c.remoteFails;
    remoteServices_ = c.remoteHasIt ? std::vector{Svc("CMP"), Svc("New", "Cat")} : std::vector{Svc("CMP")};
    remoteServiceCalls_ = 0;
    refreshedServices_.clear();
    model::Command command;
    command.Service = "NEW";
    auto r = isServiceValid(command);
    EXPECT_EQ(r ? "" : r.error().GetErrorMessage(), c.error) << c.name;
    EXPECT_EQ(remoteServiceCalls_, c.remoteCalls) << c.name;
    // The cache is rewritten whenever the refetch succeeded.
    EXPECT_EQ(refreshedServices_.empty(), c.remoteCalls == 0 || c.remoteFails) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(command.Service, "New") << c.name;
    }
  }
}

TEST_F(MatchTest, OperationNormalisation) {
  const OperationList single = Ops(false, {{"ListServers", {""}, {}}, {"ShowServer", {"v2", "v1"}, {}}});
  const OperationList multi = Ops(true, {{"ListServers", {"v3", "v2"}, {}}, {"ShowServer", {"v1"}, {}}});
  struct Case {
    const char* typed;
    const OperationList* list;
    std::string want;   // normalised operation, or the error text
    bool warned;
  } cases[] = {
      {"listservers", &single, "ListServers", false},
      {"showserver/V1", &single, "ShowServer/v1", false},  // a version is allowed without multi-version
      {"ShowServer/v3", &single, "[USE_ERROR]Operation ShowServer/v3 is not supported.", false},
      {"LISTSERVERS", &multi, "ListServers/v3", true},
      {"ShowServer", &multi, "ShowServer/v1", false},  // one version: no warning
      {"listservers/V2", &multi, "ListServers/v2", false},
      {"a/b/c", &multi, "[USE_ERROR]Operation a/b/c is not supported.", false},
      {"/ListServers", &multi, "[USE_ERROR]Operation /ListServers is not supported.", false},
      {"Nope", &multi, "[USE_ERROR]Operation Nope is not supported.", false},
  };
  for (const auto& c : cases) {
    out_.str("");
    model::Command command;
    command.Operation = c.typed;
    command.IsMultipleVersion = c.list->IsMultiple;
    auto r = matchOperation(command, c.list);
    EXPECT_EQ(r ? command.Operation : r.error().GetErrorMessage(), c.want) << c.typed;
    EXPECT_EQ(out_.str().find("is a multi-version API") != std::string::npos, c.warned) << c.typed;
  }
  model::Command command;
  command.Operation = "x";
  OperationList empty;
  EXPECT_EQ(matchOperation(command, &empty).error().GetErrorMessage(),
            "[OPENAPI_ERROR]Failed to obtain API list. Cause: No APIs available.");
  EXPECT_FALSE(matchOperation(command, nullptr));
}

TEST_F(MatchTest, MultiVersionWarningText) {
  model::Command command;
  command.Operation = "listservers";
  command.IsMultipleVersion = true;
  const OperationList list = Ops(true, {{"ListServers", {"v3", "v2"}, {}}});
  ASSERT_TRUE(matchOperation(command, &list));
  EXPECT_EQ(out_.str(),
            "listservers is a multi-version API, where the version (v3) is default. To specify another version, "
            "change the API name to 'ListServers/versionNumber'.\n");
}

TEST_F(MatchTest, OperationMissingFromCacheIsRefetched) {
  cachedOps_ = Ops(false, {{"ListServers", {""}, {}}});
  remoteOps_ = Ops(false, {{"ListServers", {""}, {}}, {"NewOp", {""}, {}}});
  cmd().Operation = "newop";
  std::optional<OperationList> used;
  ASSERT_TRUE(isOperationValid(cmd(), used));
  EXPECT_EQ(cmd().Operation, "NewOp");
  ASSERT_TRUE(used);
  EXPECT_EQ(used->ApiList.size(), 2u);
  EXPECT_EQ(refreshedKinds_, std::vector<std::string>{std::string(resource::FC_OPERATION)});
}

TEST_F(MatchTest, RegionMatchingAndItsErrors) {
  const EndpointList list = Endpoints({{"r-1", {"a.example", "b.example"}},
                                       {"r-2", {"c.example"}},
                                       {"r-1", {"ignored.example"}},
                                       {"r-3", {}}});
  struct Case {
    const char* region;
    const char* typedName;
    std::vector<std::string> hosts;
    std::string error;
  } cases[] = {
      {"r-1", "cli-region", {"a.example", "b.example"}, ""},
      {"r-3", "cli-region", {}, ""},
      {"R-1", "cli-region", {},
       "[USE_ERROR]The value of cli-region is not supported. Supported regions: \nr-1\nr-2\nr-3"},
      {"x", "",
       {},
       "[USE_ERROR]The value of cli-region in the current profile is not supported. Supported regions: "
       "\nr-1\nr-2\nr-3"},
  };
  for (const auto& c : cases) {
    model::Command command;
    auto r = checkRegionAndAssignHost(command, &list, c.region, c.typedName);
    EXPECT_EQ(r ? "" : r.error().GetErrorMessage(), c.error) << c.region;
    EXPECT_EQ(command.HostList, c.hosts) << c.region;
  }
  model::Command command;
  EndpointList none;
  EXPECT_EQ(checkRegionAndAssignHost(command, &none, "r", "cli-region").error().GetErrorMessage(),
            "[OPENAPI_ERROR]Failed to obtain endpoint list. Cause: No endpoint available.");
}

TEST_F(MatchTest, EmptyRegion) {
  struct Case {
    const char* name;
    bool help, skeleton;
    const char* typedName;
    std::string error;
  } cases[] = {
      {"help", true, false, "cli-region", ""},
      {"skeleton", false, true, "", ""},
      {"typed empty", false, false, "region", "[USE_ERROR]The parameter region is empty."},
      {"from profile", false, false, "", "[USE_ERROR]Specify cli-region."},
  };
  for (const auto& c : cases) {
    model::Command command;
    command.SetHelp(c.help);
    command.SetSkeleton(c.skeleton);
    auto r = isRegionValid(command, "", c.typedName);
    EXPECT_EQ(r ? "" : r.error().GetErrorMessage(), c.error) << c.name;
  }
}

TEST_F(MatchTest, RegionMissingFromCachedEndpointsIsRefetched) {
  cachedEndpoints_ = Endpoints({{"r-1", {"a.example"}}});
  remoteEndpoints_ = Endpoints({{"r-1", {"a.example"}}, {"r-new", {"n.example"}}});
  ASSERT_TRUE(isRegionValid(cmd(), "r-new", "cli-region"));
  EXPECT_EQ(cmd().HostList, std::vector<std::string>{"n.example"});
  EXPECT_EQ(remoteEndpointCalls_, 1);
  EXPECT_EQ(refreshedKinds_, std::vector<std::string>{std::string(resource::FC_ENDPOINT)});
}

TEST_F(MatchTest, RegionChoice) {
  auto withProfile = [&](std::string region) {
    cmd().Conf = std::make_shared<config::Conf>();
    cmd().Conf->CustomProfile = std::make_shared<config::Profile>();
    cmd().Conf->CustomProfile->Region = region;
  };
  {
    Type("cli-region", "r-typed");
    Type("region", "r-short");
    auto r = getRegionForYaml(ctx_);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->typedName, "cli-region");
    EXPECT_EQ(r->param->Value, "r-typed");
    EXPECT_NE(out_.str().find("cli-region"), std::string::npos) << "priority warning";
  }
  ctx_.InputParams.clear();
  {
    Type("region", "r-short");
    auto r = getRegionForYaml(ctx_);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->typedName, "region");
    EXPECT_EQ(ctx_.InputParams["region"]->ParamPosition, "both");
  }
  ctx_.InputParams.clear();
  {
    withProfile("r-profile");
    auto r = getRegionForYaml(ctx_);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->typedName, "");
    EXPECT_EQ(r->param->Value, "r-profile");
    EXPECT_TRUE(r->param->HasParsed);
  }
}

TEST_F(MatchTest, NoUsableProfileNeedsARegionExceptForHelp) {
  cmd().Conf = std::make_shared<config::Conf>();  // no configuration loaded
  auto r = getRegionForYaml(ctx_);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().GetErrorMessage(), "[USE_ERROR]Specify cli-region.");
  cmd().SetHelp(true);
  auto help = getRegionForYaml(ctx_);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->param->Value, "");
}

TEST_F(MatchTest, CheckServiceAndOperationPrintsWhatWentWrong) {
  cachedServices_ = {Svc("CMP")};
  servicesFromCache_ = false;
  cmd().Service = "nope";
  EXPECT_FALSE(checkServiceAndOperation(ctx_));
  EXPECT_EQ(out_.str(),
            "[USE_ERROR]Unsupported service: nope.\n\nRun `orvex --help` for the Parvex operation guide. Run "
            "`orvex --interactive` for the interactive prompt for building commands.\n");

  out_.str("");
  cmd().Service = "cmp";
  cmd().Operation = "listserv";
  cachedOps_ = Ops(false, {{"ListServers", {""}, {}}, {"ListServersDetails", {""}, {}}, {"ShowServer", {""}, {}}});
  remoteOps_ = cachedOps_;
  EXPECT_FALSE(checkServiceAndOperation(ctx_));
  EXPECT_EQ(out_.str(),
            "[USE_ERROR]Operation listserv is not supported.\n\nYou may want to select one of the following "
            "operations:\n\n  ListServers\n  ListServersDetails\n\nRun `orvex CMP <operation> --help` for details.\n");

  out_.str("");
  cmd().Operation = "";
  Type("foo", "1");
  EXPECT_FALSE(checkServiceAndOperation(ctx_));
  EXPECT_EQ(out_.str(), "[USE_ERROR]Enter an operation.\n\nRun `orvex CMP --help` for details about the service.\n");
}

}  // namespace
}  // namespace orvex::cli
