/*
 * Runs GetApiDetails from the command down to the disk, with registered HTTP answers in place of a
 * network. The fixture gives each test a fresh command for one service and operation. A test
 * registers routes on http_ or writes cache files, calls GetApiDetails and then looks at the
 * command, the cache folder and the list of requested URLs. Steps inside a test build on each
 * other, since a successful fetch leaves a cache file that the next call finds.
 */
#include "resource/api_details.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "resource/metadata_package.h"
#include "resource/metadata_test_support.h"
#include "resource/repo_request.h"
#include "util/files.h"

namespace orvex::resource {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

const std::string kDetail = "https://explorer.ostrelsky.example/v4/apis/detail?product_short=CMP&name=ListServers";
// One required path parameter and one optional query parameter are enough to check the count, the
// order (project_id first) and the doubled braces in the path.
const std::string kDocument =
    R"({"paths":{"/v1/{project_id}/servers":{"get":{"description":"lists servers","parameters":[
        {"name":"project_id","in":"path","type":"string","required":true},
        {"name":"limit","in":"query","type":"integer"}]}}}})";

class ApiDetailsTest : public testing::MetadataTest {
 protected:
  // The leftover query lets a test tell a replaced request (query empty) from an untouched one
  // (still ?left=over).
  void SetUp() override {
    MetadataTest::SetUp();
    cmd_ = model::NewCommand();
    cmd_->Service = "CMP";
    cmd_->Operation = "ListServers";
    cmd_->Request.Query = "?left=over";
  }
  std::string cacheFile(const std::string& name) { return util::GetFullFileName("CMP", name); }
  // Switches offline mode on both in the command's configuration and through
  // util::SetMetadataPath; the test calls it before it asks for any file path.
  void useOffline() {
    auto conf = std::make_shared<config::Conf>();
    conf->Configuration = std::make_shared<config::configuration>();
    conf->Configuration->Offline = "true";
    cmd_->Conf = conf;
    util::SetMetadataPath("true");
  }
  std::shared_ptr<model::Command> cmd_;
};

TEST_F(ApiDetailsTest, FetchedOnceThenServedFromTheCache) {
  http_.Add(kDetail, 200, kDocument);
  ASSERT_TRUE(GetApiDetails(*cmd_).has_value());
  EXPECT_EQ(cmd_->Description, "lists servers");
  ASSERT_EQ(cmd_->Params.size(), 2u);
  EXPECT_EQ(cmd_->Params[0].GetParamName(), "project_id");
  EXPECT_EQ(cmd_->Request.Path, "/v1/{{project_id}}/servers");
  EXPECT_EQ(cmd_->Request.Query, "");  // the template replaces the whole request
  // The cache file holds JSON in spite of its .yaml name. The client version stored in it later
  // decides whether the file may still be used.
  auto stored = nlohmann::json::parse(ReadFile(cacheFile("ListServers_cn.yaml")));
  EXPECT_EQ(stored["CLIVersion"], "7.3.12");

  // With the log emptied, an empty urls() after the second call proves that the definition came
  // from the file.
  http_.ClearLog();
  auto again = model::NewCommand();
  again->Service = "CMP";
  again->Operation = "ListServers";
  ASSERT_TRUE(GetApiDetails(*again).has_value());
  EXPECT_TRUE(http_.urls().empty());
  EXPECT_EQ(again->Params, cmd_->Params);
}

TEST_F(ApiDetailsTest, DefinitionsOfOldClientsAreReplaced) {
  ASSERT_TRUE(util::MakeDirIfNotExist({util::GetServicePath("CMP")}));
  // This file is refused by its version: 4.3.12 is the newest client whose files are no longer
  // accepted.
  WriteFile(cacheFile("ListServers_cn.yaml"),
            R"({"Params":[],"Description":"old","Request":{"Method":"GET"},"UpdateTime":1,"CLIVersion":"4.3.12"})");
  // Network down: the old file is not used instead.
  auto down = GetApiDetails(*cmd_);
  ASSERT_FALSE(down.has_value());
  EXPECT_TRUE(down.error().errMessage.starts_with("Failed to obtain API details. Cause: ")) << down.error().errMessage;

  // The failed call left nothing behind that blocks another try, and the fetched definition now
  // overwrites the old file.
  http_.Add(kDetail, 200, kDocument);
  ASSERT_TRUE(GetApiDetails(*cmd_).has_value());
  EXPECT_EQ(cmd_->Description, "lists servers");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(cacheFile("ListServers_cn.yaml")))["CLIVersion"], "7.3.12");
}

// With multi set, the second word goes into the name with ":" turned into "@", so 2.1:beta gives
// 2.1@beta; without it a given version such as v2 leaves no trace.
TEST_F(ApiDetailsTest, FileNamesAndVersions) {
  struct {
    std::vector<std::string> parts;
    bool multi, origin;
    std::string name;
  } cases[] = {
      {{"ListServers", "2.1:beta"}, true, false, "ListServers_2.1@beta_cn.yaml"},
      {{"ListServers", "2.1:beta"}, true, true, "ListServers_2.1@beta_origin_cn.yaml"},
      {{"ListServers", "v2"}, false, false, "ListServers_cn.yaml"},
      {{"ListServers"}, false, true, "ListServers_origin_cn.yaml"},
  };
  for (const auto& c : cases) {
    auto name = getYamlName(c.parts, c.multi, c.origin);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, c.name) << c.name;
  }
  // A multi-version operation given as one word has no version for the name, so the call fails
  // instead of picking one.
  auto missing = getYamlName({"ListServers"}, true, false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().GetErrorMessage(), "[USE_ERROR]The API has multiple versions. Specify one.");

  // The version goes to the service unencoded; a single-version file name
  // leaves it out.
  cmd_->Operation = "ListServers/2.1:beta";
  http_.Add(kDetail + "&info_version=2.1:beta", 200, kDocument);
  ASSERT_TRUE(GetApiDetails(*cmd_).has_value());
  EXPECT_TRUE(std::filesystem::exists(cacheFile("ListServers_cn.yaml")));
}

TEST_F(ApiDetailsTest, RemoteFailures) {
  struct {
    const char* name;
    int status;
    std::string body;
    std::string printed;
  } cases[] = {
      {"server error", 500, "oops", "[APIE_ERROR]Failed to obtain API details. Cause: API response body: oops"},
      {"not JSON", 200, "<html>",
       "[APIE_ERROR]Failed to obtain API details. Cause: parse error at line 1, column 1: syntax error while parsing "
       "value - invalid literal; last read: '<'"},
  };
  // On this edition no origin repository stands behind the service, so its failure must surface
  // after a single request.
  ASSERT_TRUE(SetDependencyRequestUrl({"europe", "prod", "https://explorer.ostrelsky.example",
                                       "https://depot.ostrelsky.example"}));
  for (const auto& c : cases) {
    // A new fake per case starts with an empty log, so the count of one below belongs to this case
    // alone.
    testing::RouteFake fake;
    fake.Add(kDetail, c.status, c.body);
    auto before = cmd_->Request.Query;
    auto r = GetApiDetails(*cmd_);
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error().GetErrorMessage(), c.printed) << c.name;
    EXPECT_EQ(cmd_->Request.Query, before) << c.name;  // unchanged on error
    EXPECT_EQ(fake.urls().size(), 1u) << c.name;       // no origin repository on this edition
  }
}

TEST_F(ApiDetailsTest, OriginRepositoryAfterTheServiceOnCn) {
  // The service has to fail first, because the origin repository is asked only after it.
  http_.Add(kDetail, 503, "down");
  std::string origin = "https://depot.ostrelsky.example/openapi-metadata/latest/metaOrigin/template/cmp/"
                       "ListServers_origin_cn.yaml";
  http_.Add(origin, 200, kDocument);
  // The checksum is computed from the same text that the route above serves, so the two agree.
  http_.Add(origin + ".sha256", 200, *CalShaValue(kDocument));
  auto r = GetApiDetails(*cmd_);
  ASSERT_TRUE(r.has_value()) << r.error().GetErrorMessage();
  EXPECT_EQ(cmd_->Description, "lists servers");
}

TEST_F(ApiDetailsTest, OfflineRebuildsFromThePackage) {
  useOffline();
  ASSERT_TRUE(util::MakeDirIfNotExist({util::GetServicePath("CMP")}));
  // The package holds the API document under its origin name. The definition beside it comes from
  // 4.3.9, which is older than the 4.3.12 limit, so it is rebuilt from this document.
  WriteFile(util::GetFullFileName("CMP", "ListServers_origin_cn.yaml"), kDocument);
  WriteFile(util::GetFullFileName("CMP", "ListServers_cn.yaml"),
            R"({"Params":[],"Description":"stale","Request":{"Method":"GET"},"UpdateTime":1,"CLIVersion":"4.3.9"})");
  ASSERT_TRUE(GetApiDetails(*cmd_).has_value());
  EXPECT_EQ(cmd_->Description, "lists servers");
  EXPECT_TRUE(http_.urls().empty());

  // A new-enough cached definition is used however old it is.
  WriteFile(util::GetFullFileName("CMP", "ListServers_cn.yaml"),
            R"({"Params":[],"Description":"cached","Request":{"Method":"GET"},"UpdateTime":1,"CLIVersion":"7.3.12"})");
  ASSERT_TRUE(GetApiDetails(*cmd_).has_value());
  EXPECT_EQ(cmd_->Description, "cached");

  // Neither a cached definition nor an origin file exists for this name. The cause brings its own
  // Use tag, which stays in place of the default one.
  cmd_->Operation = "Missing";
  auto missing = GetApiDetails(*cmd_);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().errTag, common::ErrTag::Use);
  EXPECT_TRUE(missing.error().errMessage.starts_with("Failed to obtain API details. Cause: Failed to read offline "
                                                      "metadata file"));
}

}  // namespace
}  // namespace orvex::resource
