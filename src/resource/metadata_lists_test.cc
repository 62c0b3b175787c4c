// The metadata lists against a fake metadata service and repository: lookup
// order, paging, fallbacks and the answers' parsing.
#include <gtest/gtest.h>

#include "common/messages.h"
#include "resource/endpoint_list.h"
#include "resource/metadata_test_support.h"
#include "resource/operation_list.h"
#include "resource/repo_request.h"
#include "resource/service_list.h"

namespace orvex::resource {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

const std::string kExplorer = "https://explorer.ostrelsky.example";
const std::string kOrigin = "https://depot.ostrelsky.example/openapi-metadata/latest/metaOrigin/";

// Stands in for the real wait before a repeated request. The hook takes a plain function, which
// cannot capture anything, so the log lives at namespace scope and a test clears it before use.
std::vector<std::chrono::milliseconds> gPauses;
void recordPause(std::chrono::milliseconds d) { gPauses.push_back(d); }

std::string sha(std::string_view bytes) { return *CalShaValue(bytes); }

class ListsTest : public testing::MetadataTest {
 protected:
  void SetUp() override {
    MetadataTest::SetUp();
    cmd_ = model::NewCommand();
    cmd_->Service = "CMP";
  }
  // An origin file and its companion.
  void addOrigin(const std::string& rel, const std::string& body) {
    // The companion has the form "digest, two blanks, name". An origin file is accepted only
    // together with a matching one, so both routes are registered at once.
    http_.Add(kOrigin + rel, 200, body);
    http_.Add(kOrigin + rel + ".sha256", 200, sha(body) + "  " + rel);
  }
  // Changes the station and keeps both hosts, so routes registered earlier still answer.
  // ASSERT_TRUE leaves only this helper: if the station is refused, the test is marked failed but
  // its remaining lines still run.
  void useStation(std::string_view station) {
    ASSERT_TRUE(SetDependencyRequestUrl({station, "prod", "https://explorer.ostrelsky.example",
                                         "https://depot.ostrelsky.example"}));
  }
  std::shared_ptr<model::Command> cmd_;
};

// Four of these entries survive parsing: CMP, IAM, BARE and VPC. OFF has no data, NONE counts 0
// APIs, NOCOUNT gives no count and Anonymous has no productshort, so they are dropped, as is the
// group that is a plain string. BARE has no name and is described by its productshort; a missing
// is_global reads as false.
const std::string kServices = R"({"groups":[
  {"name":"Compute","products":[
    {"productshort":"CMP","name":"Elastic Compute","has_data":true,"api_count":3,"is_global":false},
    {"productshort":"IAM","name":"Identity","has_data":true,"api_count":1,"is_global":true},
    {"productshort":"OFF","name":"Off","has_data":false,"api_count":1},
    {"productshort":"NONE","name":"None","has_data":true,"api_count":0},
    {"productshort":"NOCOUNT","has_data":true},
    {"name":"Anonymous","has_data":true,"api_count":2},
    {"productshort":"BARE","has_data":true,"api_count":2}]},
  "not a group",
  {"products":[{"productshort":"VPC","name":"","has_data":true,"api_count":9}]}]})";

TEST_F(ListsTest, ServiceAnswerParsing) {
  auto list = parseServicesDate(kServices);
  ASSERT_TRUE(list.has_value());
  std::vector<ServiceDefinition> want = {{{"CMP", "Elastic Compute"}, "Compute", false},
                                         {{"IAM", "Identity"}, "Compute", true},
                                         {{"BARE", "BARE"}, "Compute", false},
                                         {{"VPC", "VPC"}, "", false}};
  EXPECT_EQ(*list, want);

  // A groups value of the wrong type counts as a successful answer with no services, while a
  // missing groups key is an error. The parse error is expected without the library's bracketed
  // prefix, which DecoderText strips.
  struct {
    const char* body;
    std::string printed;  // empty: success with no services
  } cases[] = {
      {R"({"groups":{"a":1}})", ""},
      {R"({"items":[]})", "[APIE_ERROR]Failed to obtain service list. Cause: No services available."},
      {"<html></html>", "[APIE_ERROR]Failed to obtain service list. Cause: parse error at line 1, column 1: syntax "
                        "error while parsing value - invalid literal; last read: '<'"},
  };
  for (const auto& c : cases) {
    auto r = parseServicesDate(c.body);
    if (c.printed.empty()) {
      ASSERT_TRUE(r.has_value()) << c.body;
      EXPECT_TRUE(r->empty()) << c.body;
    } else {
      ASSERT_FALSE(r.has_value()) << c.body;
      EXPECT_EQ(r.error().GetErrorMessage(), c.printed) << c.body;
    }
  }
}

TEST_F(ListsTest, WarmServiceCacheSendsNothing) {
  http_.Add(kExplorer + "/v4/products?online_cli=true", 200, kServices);
  auto first = GetOnlineServices();
  ASSERT_TRUE(first.has_value()) << first.error().GetErrorMessage();
  EXPECT_FALSE(first->fromCache);
  EXPECT_EQ(http_.urls().size(), 1u);
  EXPECT_EQ(http_.requests()[0].headers.Get("X-language"), "zh-cn");
  // Clears the request log but leaves the route, so a second request would have been answered too.
  // The empty log at the end is therefore what proves that the cache was enough.
  http_.ClearLog();
  auto second = GetOnlineServices();
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->fromCache);
  EXPECT_EQ(second->list, first->list);
  EXPECT_TRUE(http_.urls().empty());
}

TEST_F(ListsTest, ExpiredCacheStandsInAndIsRestamped) {
  // A stamp of 1000 is long past the 86400 s lifetime. The metadata service answers 500 and no
  // origin file is registered, so the old list is all that is left. Using it renews its stamp, and
  // the last call in this test then finds it fresh and sends nothing instead of repeating the
  // failing requests.
  std::string file = util::GetServicesMetaPath(false);
  WriteFile(file, R"({"description":"","updateTime":1000,"items":[{"Service":{"Text":"OLD","Description":"Old"},)"
                  R"("Category":"c","IsGlobal":false}]})");
  http_.Add(kExplorer + "/v4/products?online_cli=true", 500, "busy");
  auto r = GetOnlineServices();
  ASSERT_TRUE(r.has_value()) << r.error().GetErrorMessage();
  EXPECT_TRUE(r->fromCache);
  ASSERT_EQ(r->list.size(), 1u);
  EXPECT_EQ(r->list[0].Service.Text, "OLD");
  EXPECT_NE(console().find(common::GetMessage("GET_SERVER_METADATA_FROM_REMOTE_FAILED_TIPS")), std::string::npos);
  // The metadata service failed first, then the origin repository.
  EXPECT_EQ(http_.urls(), (std::vector<std::string>{kExplorer + "/v4/products?online_cli=true",
                                                    kOrigin + "services_origin_cn.json"}));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["updateTime"].get<std::int64_t>() > 1000, true);
  http_.ClearLog();
  ASSERT_TRUE(GetOnlineServices().has_value());
  EXPECT_TRUE(http_.urls().empty());
}

TEST_F(ListsTest, EmptyExpiredServiceCacheIsNoFallback) {
  WriteFile(util::GetServicesMetaPath(false), R"({"description":"","updateTime":1000,"items":[]})");
  auto r = GetOnlineServices();
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().GetErrorMessage().starts_with("[NETWORK_ERROR]") ||
              r.error().GetErrorMessage().starts_with("[APIE_ERROR]"))
      << r.error().GetErrorMessage();
}

TEST_F(ListsTest, OriginRepositoryOnlyOnItsEditions) {
  http_.Add(kExplorer + "/v4/products?online_cli=true", 500, "{\"error\":\"busy\"}");
  addOrigin("services_origin_cn.json", kServices);
  auto cn = GetServicesFromRemote();
  ASSERT_TRUE(cn.has_value()) << cn.error().GetErrorMessage();
  EXPECT_EQ(cn->size(), 4u);

  // The origin file is still registered, so the single logged request shows that this edition does
  // not ask the repository at all, and the error is the metadata service's own.
  useStation("europe");
  http_.ClearLog();
  auto europe = GetServicesFromRemote();
  ASSERT_FALSE(europe.has_value());
  EXPECT_EQ(europe.error().GetErrorMessage(),
            "[APIE_ERROR]Failed to obtain service list. Cause: API response body: {\"error\":\"busy\"}");
  EXPECT_EQ(http_.urls().size(), 1u);
}

TEST_F(ListsTest, MetadataServiceFailuresInTheSystemsWords) {
  struct {
    const char* name;
    int status;
    std::string body;
    std::string printed;
  } cases[] = {
      {"500", 500, "internal", "[APIE_ERROR]Failed to obtain service list. Cause: API response body: internal"},
      {"empty body", 200, "",
       "[APIE_ERROR]Failed to obtain service list. Cause: " + common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR")},
      {"HTML", 200, "<html><body>maintenance</body></html>",
       "[APIE_ERROR]Failed to obtain service list. Cause: parse error at line 1, column 1: syntax error while parsing "
       "value - invalid literal; last read: '<'"},
  };
  useStation("europe");  // no origin fallback: the service's own error shows
  for (const auto& c : cases) {
    // A new fake takes over from http_ while it lives, so each row sees only its own answer.
    testing::RouteFake fake;
    fake.Add(kExplorer + "/v4/products?online_cli=true", c.status, c.body);
    auto r = GetOnlineServices();
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error().GetErrorMessage(), c.printed) << c.name;
    // A failed answer must not be cached. The rows share one home folder, so a file left by one
    // would be served to the next.
    EXPECT_FALSE(std::filesystem::exists(util::GetServicesMetaPath(false))) << c.name;
  }
}

TEST_F(ListsTest, TooManyRequestsIsRetriedOnce) {
  gPauses.clear();
  SetMetadataPause(&recordPause);
  std::string url = kExplorer + "/v4/products?online_cli=true";
  // Two routes for one address answer in turn: 429 first, then 200.
  http_.Add(url, 429, "slow down");
  http_.Add(url, 200, "ok");
  auto body = sendRequestAndParseForMetaData(url);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(*body, "ok");
  EXPECT_EQ(gPauses, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(5)}));
  // The repeat is the same request: each header once, not stacked on the first attempt's.
  ASSERT_EQ(http_.requests().size(), 2u);
  for (const auto& sent : http_.requests()) {
    EXPECT_EQ(sent.headers.Values("User-Agent").size(), 1u);
    EXPECT_EQ(sent.headers.Values("X-language").size(), 1u);
  }

  testing::RouteFake twice;
  twice.Add(url, 429, "first");
  twice.Add(url, 429, "second");
  // Must stay unused: after a second 429 the call gives up and reports the body of that second
  // answer.
  twice.Add(url, 200, "never");
  auto refused = sendRequestAndParseForMetaData(url);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().errMessage, "API response body: second");
  EXPECT_EQ(twice.urls().size(), 2u);
}

TEST_F(ListsTest, LanguageHeaderAndFiles) {
  common::DocLanguage = "en-us";
  http_.Add(kExplorer + "/v4/products?online_cli=true", 200, kServices);
  ASSERT_TRUE(GetOnlineServices().has_value());
  EXPECT_EQ(http_.requests()[0].headers.Get("X-language"), "en-us");
  // The document language picks the cache file's name as well as the header, so lists in different
  // languages do not overwrite each other.
  EXPECT_TRUE(std::filesystem::exists(util::JoinPath({util::MetadataDirPath, "services_en.json"})));
  EXPECT_FALSE(std::filesystem::exists(util::JoinPath({util::MetadataDirPath, "services_cn.json"})));
}

TEST_F(ListsTest, VersionPaging) {
  std::string base = kExplorer + "/v2/versions?productshort=CMP&offset=";
  // A count of 250 at 100 per page gives the offsets 0, 100 and 200. The later pages carry neither
  // count nor is_multiple_version, as the first page has already set both. Entries that are not
  // objects, or whose name is not a string, are skipped.
  http_.Add(base + "0&limit=100", 200, R"({"count":250,"is_multiple_version":true,"versions":[{"name":"v1"}]})");
  http_.Add(base + "100&limit=100", 200, R"({"versions":[{"name":"v10"},"x",{"name":3}]})");
  http_.Add(base + "200&limit=100", 200, R"({"versions":[{"name":"v2"}]})");
  auto versions = getVersionsFromRemote(*cmd_);
  ASSERT_TRUE(versions.has_value()) << versions.error().GetErrorMessage();
  // Descending text order, in which v2 comes before v10; by number v10 would be first.
  EXPECT_EQ(*versions, (std::vector<std::string>{"v2", "v10", "v1"}));
  EXPECT_TRUE(cmd_->IsMultipleVersion);
  EXPECT_EQ(http_.urls().size(), 3u);

  struct {
    const char* body;
    const char* cause;
  } bad[] = {
      {R"({"is_multiple_version":true,"versions":[]})", "Response body does not contain 'count' field."},
      {R"({"count":"1","is_multiple_version":true,"versions":[]})",
       "The value of 'count' in the response body is not float64 type."},
      {R"({"count":1,"versions":[]})", "Response body does not contain 'is_multiple_version' field."},
      {R"({"count":1,"is_multiple_version":1,"versions":[]})",
       "The value of 'is_multiple_version' in the response body is not bool type."},
      {R"({"count":1,"is_multiple_version":true})", "Response body does not contain 'versions' field."},
      {R"({"count":1,"is_multiple_version":true,"versions":{}})",
       "The value of 'versions' in the response body is not an array."},
  };
  for (const auto& c : bad) {
    // A new state makes each body a first page, where count and is_multiple_version are required,
    // unlike on the later pages above.
    VersionPaging state;
    auto r = parseAPIEVersions(c.body, state);
    ASSERT_FALSE(r.has_value()) << c.body;
    EXPECT_EQ(r.error().GetErrorMessage(), std::string("[APIE_ERROR]Failed to obtain version list. Cause: ") + c.cause)
        << c.body;
  }
  // A first page counting 0 ends paging after it.
  VersionPaging state;
  ASSERT_TRUE(parseAPIEVersions(R"({"count":0,"is_multiple_version":false,"versions":[]})", state));
  std::uint16_t offset = 0;
  EXPECT_FALSE(NextPageOffset(offset, state.count));
}

TEST(Paging, SixteenBitCountsStop) {
  std::uint16_t offset = 0;
  // Starts at 1 for the page at offset 0, which is requested before NextPageOffset is first
  // called. With a count of 4464 the offsets run from 0 to 4400 in steps of 100, which is 45
  // pages.
  int pages = 1;
  while (NextPageOffset(offset, PageCount(70000))) ++pages;  // 70000 % 65536 = 4464
  EXPECT_EQ(pages, 45);
  offset = 0;
  pages = 1;
  while (NextPageOffset(offset, PageCount(-1))) ++pages;  // 65535: stops before wrapping
  // Offsets 0 to 65500 make 656 pages. The next offset, 65600, would wrap to 64 in 16 bits, which
  // is again below the count of 65535, and paging would never end.
  EXPECT_EQ(pages, 656);
}

TEST_F(ListsTest, OperationsOfASingleVersionService) {
  http_.Add(kExplorer + "/v2/versions?productshort=CMP&offset=0&limit=100", 200,
            R"({"count":1,"is_multiple_version":false,"versions":[{"name":"v2"}]})");
  // A service with a single version is asked without info_version; the multi-version test below
  // sends one query per version.
  http_.Add(kExplorer + "/v3/apis?product_short=CMP&offset=0&limit=100", 200,
            R"({"count":3,"api_basic_infos":[{"name":"ListServers","summary":"list","info_version":"v2"},
               {"name":"listservers","summary":"again","info_version":"v1"},{"name":"Plain"},{"summary":"nameless"}]})");
  auto first = GetOnlineOperations(*cmd_);
  ASSERT_TRUE(first.has_value()) << first.error().GetErrorMessage();
  const auto& ops = first->list.ApiList;
  ASSERT_EQ(ops.size(), 2u);
  // Keys are the lower-case names, so ListServers and listservers merge into one entry that keeps
  // the first spelling and has a summary for each version. The entry without a name is dropped,
  // and Plain, which has no summary, gets its own name as one.
  EXPECT_EQ(ops.at("listservers"), (OperationDefinition{"ListServers", {"v2", "v1"}, {{"v1", "again"}, {"v2", "list"}}}));
  EXPECT_EQ(ops.at("plain"), (OperationDefinition{"Plain", {""}, {{"", "Plain"}}}));
  EXPECT_FALSE(first->list.IsMultiple);

  // The cached list sets the multi-version flag from its own record.
  cmd_->IsMultipleVersion = true;
  http_.ClearLog();
  auto second = GetOnlineOperations(*cmd_);
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(http_.urls().empty());
  EXPECT_FALSE(cmd_->IsMultipleVersion);
}

TEST_F(ListsTest, OperationsOfAMultiVersionService) {
  http_.Add(kExplorer + "/v2/versions?productshort=CMP&offset=0&limit=100", 200,
            R"({"count":2,"is_multiple_version":true,"versions":[{"name":"v1"},{"name":"v2"}]})");
  // A count of 0 outweighs the entries sent with it, so Ignored is not taken. One version without
  // APIs does not fail the whole list as long as another version has some.
  http_.Add(kExplorer + "/v3/apis?product_short=CMP&info_version=v2&offset=0&limit=100", 200,
            R"({"count":0,"api_basic_infos":[{"name":"Ignored"}]})");
  http_.Add(kExplorer + "/v3/apis?product_short=CMP&info_version=v1&offset=0&limit=100", 200,
            R"({"count":1,"api_basic_infos":[{"name":"Create","info_version":"v1"}]})");
  auto list = GetVersionsAndOperationsFromRemote(*cmd_);
  ASSERT_TRUE(list.has_value()) << list.error().GetErrorMessage();
  EXPECT_TRUE(cmd_->IsMultipleVersion);
  EXPECT_EQ(list->ApiList.size(), 1u);
  EXPECT_TRUE(list->IsMultiple);
}

TEST_F(ListsTest, OperationAnswersWithoutApis) {
  // A missing count acts like 0 here, whereas the version list treats it as an error. A list of
  // the wrong type also ends as "No APIs available", even with a count of 2.
  struct {
    const char* body;
    const char* printed;
  } cases[] = {
      {R"({"count":0,"api_basic_infos":[]})", "[APIE_ERROR]Failed to obtain API list. Cause: No APIs available."},
      {R"({"api_basic_infos":[]})", "[APIE_ERROR]Failed to obtain API list. Cause: No APIs available."},
      {R"({"count":2,"api_basic_infos":{}})", "[APIE_ERROR]Failed to obtain API list. Cause: No APIs available."},
  };
  // Without the origin repository as a second source, the error of the metadata service is the one
  // returned.
  useStation("europe");
  for (const auto& c : cases) {
    testing::RouteFake fake;
    fake.Add(kExplorer + "/v2/versions?productshort=CMP&offset=0&limit=100", 200,
             R"({"count":1,"is_multiple_version":false,"versions":[{"name":"v1"}]})");
    fake.Add(kExplorer + "/v3/apis?product_short=CMP&offset=0&limit=100", 200, c.body);
    auto r = GetVersionsAndOperationsFromRemote(*cmd_);
    ASSERT_FALSE(r.has_value()) << c.body;
    EXPECT_EQ(r.error().GetErrorMessage(), c.printed) << c.body;
  }
}

TEST_F(ListsTest, EndpointQueriesByEdition) {
  // Three of the five groups are kept. r1 loses the host that is not a string, r2's single
  // domain_url becomes a list of one, and r5 stays with an empty list. r3 has neither host key and
  // the fourth has a numeric region_id, so both are dropped.
  const char* groups = R"({"count":5,"groups":[
      {"region_id":"r1","domain_urls":["a.r1.example",7,"b.r1.example"],"group_id":"g1"},
      {"region_id":"r2","domain_url":"c.r2.example"},
      {"region_id":"r3"},
      {"region_id":4,"domain_url":"x"},
      {"region_id":"r5","domain_urls":[]}]})";
  http_.Add(kExplorer + "/v2/groups?product_short=CMP&limit=100&offset=0", 200, groups);
  auto cn = GetEndpointsFromRemote(*cmd_);
  ASSERT_TRUE(cn.has_value()) << cn.error().GetErrorMessage();
  std::vector<EndpointDefinition> want = {
      {"r1", "g1", "", {"a.r1.example", "b.r1.example"}}, {"r2", "", "", {"c.r2.example"}}, {"r5", "", "", {}}};
  EXPECT_EQ(cn->GroupList, want);
  EXPECT_EQ(cn->Service, "CMP");

  useStation("europe");
  http_.ClearLog();
  // This edition uses the v1 path and spells the parameter productshort, where the one above uses
  // v2 and product_short. A route under the wrong form would not be hit.
  http_.Add(kExplorer + "/v1/groups?productshort=CMP&limit=100&offset=0", 200, R"({"count":0,"groups":[]})");
  auto europe = GetEndpointsFromRemote(*cmd_);
  ASSERT_FALSE(europe.has_value());
  // The metadata service's error is reported although the origin repository was asked after it.
  EXPECT_EQ(europe.error().GetErrorMessage(),
            "[APIE_ERROR]Failed to obtain endpoint list. Cause: No endpoint available.");
  // The origin repository is asked on every edition.
  EXPECT_EQ(http_.urls(), (std::vector<std::string>{kExplorer + "/v1/groups?productshort=CMP&limit=100&offset=0",
                                                    kOrigin + "template/cmp/endpoints_origin_cn.json"}));
}

TEST_F(ListsTest, UnusableEndpointCache) {
  // RefreshLocalCache takes a non-const reference, which a temporary list cannot bind to. The list
  // is therefore built on the heap and dereferenced; the unique_ptr lives until the end of the
  // statement, after the write is done.
  RefreshLocalCache("CMP", FC_ENDPOINT, *std::make_unique<EndpointList>([] {
    EndpointList l;
    l.Service = "CMP";
    l.GroupList = {{"r1", "", "", {"h"}}, {"r2", "", "", {}}};
    return l;
  }()));
  // Fresh but a group has no host: fetched again.
  http_.Add(kExplorer + "/v2/groups?product_short=CMP&limit=100&offset=0", 200,
            R"({"count":1,"groups":[{"region_id":"r1","domain_urls":["new"]}]})");
  auto fresh = GetOnlineEndpoints(*cmd_);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_FALSE(fresh->fromCache);
  EXPECT_EQ(fresh->list.GroupList[0].Endpoints, std::vector<std::string>{"new"});

  // Expired and unusable, remote down: used, re-stamped.
  std::string file = util::GetEndpointsMetaPath("CMP", false);
  // Replaces the good file that the fetch above has just cached, which would otherwise answer the
  // next call. The group has no endpoints key, so the list is unusable as well as expired, yet it
  // is still preferred to an error when nothing can be fetched.
  WriteFile(file, R"({"service":"CMP","groupInfo":[{"region":"r1","groupId":""}],"updateTime":10})");
  testing::RouteFake down;
  auto stale = GetOnlineEndpoints(*cmd_);
  ASSERT_TRUE(stale.has_value());
  EXPECT_TRUE(stale->fromCache);
  EXPECT_EQ(stale->list.GroupList.size(), 1u);
  EXPECT_NE(console().find(common::GetMessage("GET_ENDPOINT_METADATA_FROM_REMOTE_FAILED_TIPS")), std::string::npos);
}

TEST_F(ListsTest, OriginFileMustMatchItsCompanion) {
  std::string body = R"({"groups":[]})";
  // The digest ends at the first blank, so a file name may follow it. A line end is not such a
  // separator: it stays part of the digest and breaks the match. The comparison also respects
  // case, so the same digest in capitals is refused.
  struct {
    const char* name;
    std::string companion;
    bool ok;
  } cases[] = {
      {"digest, blanks and name", sha(body) + "  services_origin_cn.json", true},
      {"digest alone", sha(body), true},
      {"digest and line end", sha(body) + "\n", false},
      {"upper case", [&] {
         std::string s = sha(body);
         for (auto& c : s) c = static_cast<char>(std::toupper(c));
         return s;
       }(),
       false},
  };
  for (const auto& c : cases) {
    testing::RouteFake fake;
    // Both routes exist only under https while the call below passes http, so a row can succeed
    // only if the scheme is changed for the file and for its companion.
    fake.Add("https://depot.ostrelsky.example/f.json", 200, body);
    fake.Add("https://depot.ostrelsky.example/f.json.sha256", 200, c.companion);
    auto r = GetOriginFileAndCheckSha("http://depot.ostrelsky.example/f.json");
    EXPECT_EQ(r.has_value(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(r.error().GetErrorMessage(), "[CLI_ERROR]" + common::GetMessage("ORIGIN_META_FILE_CHECK_INTEGRITY_VALUE_ERROR"))
          << c.name;
    }
    // Asked over HTTPS although the address says http.
    ASSERT_FALSE(fake.urls().empty());
    EXPECT_TRUE(fake.urls()[0].starts_with("https://")) << c.name;
  }
}

}  // namespace
}  // namespace orvex::resource
