/*
 * Checks how a cache record is written to disk, read back and aged, by running FileCache on real
 * files under the fixture's home folder. The fixture replaces the NowSeconds hook with a frozen
 * clock, so stamps and ages compare as exact numbers. Round trips write through one FileCache and
 * load through a second with its own empty record, so data left in memory cannot make them pass.
 * The last test has two child processes replace one file while the parent keeps reading it.
 */
#include "resource/file_cache.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "resource/metadata_test_support.h"

namespace orvex::resource {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

std::int64_t gNow = 1'700'000'000;
std::int64_t fixedNow() { return gNow; }

class FileCacheTest : public testing::MetadataTest {
 protected:
  // The base fixture is set up before the clock is swapped, and TearDown undoes both in reverse.
  // Putting SystemNow back keeps the frozen clock out of whatever runs next.
  void SetUp() override {
    MetadataTest::SetUp();
    NowSeconds = &fixedNow;
  }
  void TearDown() override {
    NowSeconds = &SystemNow;
    MetadataTest::TearDown();
  }
  std::string path(std::string_view name) { return *home_ / name; }
};

TEST_F(FileCacheTest, LifetimesByKind) {
  struct {
    std::string_view kind;
    std::int64_t age;
    bool expired;
  } cases[] = {
      {FC_SERVICES, 86400, false}, {FC_SERVICES, 86401, true},   {FC_OPERATION, 86400, false},
      {FC_OPERATION, 86401, true}, {FC_ENDPOINT, 86401, true},   {FC_ENDPOINT, 0, false},
      {FC_PARAMS, 100'000'000, false}, {"FC_OTHER", 0, true},
  };
  for (const auto& c : cases) {
    // An age becomes a stamp: 1700000000 - 86400 = 1699913600 is still fresh for FC_SERVICES, and
    // one second earlier is expired. The answer depends on kind and stamp, so the path is a dummy
    // and Data is null.
    FileCache f{CacheType(c.kind), "x", nullptr, true, gNow - c.age};
    EXPECT_EQ(f.IsExpired(), c.expired) << c.kind << " age " << c.age;
  }
  // A damaged stamp far in the past must not overflow the age.
  FileCache damaged{CacheType(FC_PARAMS), "x", nullptr, true, std::numeric_limits<std::int64_t>::min()};
  // Current time minus the smallest 64-bit number exceeds the signed range. Expired is expected
  // even for FC_PARAMS, which the table shows fresh at an age of 100,000,000 s.
  EXPECT_TRUE(damaged.IsExpired());
}

TEST_F(FileCacheTest, WriteStampsTimeAndKeepsTheFileForm) {
  EndpointList list;
  list.Service = "CMP";
  // r1 has hosts and r2 has none. In the expected text r2 has no endpoints key at all rather than
  // an empty array, and the load below must turn the missing key back into an empty list.
  list.GroupList = {{"r1", "g1", "", {"cmp.r1.example", "cmp2.r1.example"}}, {"r2", "", "", {}}};
  list.UpdateTime = 5;  // the writer's time wins
  FileCache f{CacheType(FC_ENDPOINT), path("endpoints_cn.json"), &list, true, 0};
  f.Write();
  EXPECT_EQ(ReadFile(path("endpoints_cn.json")),
            "{\n\t\"service\": \"CMP\",\n\t\"groupInfo\": [\n\t\t{\n\t\t\t\"region\": \"r1\",\n\t\t\t\"groupId\": "
            "\"g1\",\n\t\t\t\"endpoints\": [\n\t\t\t\t\"cmp.r1.example\",\n\t\t\t\t\"cmp2.r1.example\"\n\t\t\t]\n\t\t},"
            "\n\t\t{\n\t\t\t\"region\": \"r2\",\n\t\t\t\"groupId\": \"\"\n\t\t}\n\t],\n\t\"updateTime\": 1700000000\n}");
  EXPECT_EQ(testing_support::ModeOf(path("endpoints_cn.json")), 0600u);

  EndpointList back;
  FileCache r{CacheType(FC_ENDPOINT), path("endpoints_cn.json"), &back, false, 0};
  ASSERT_TRUE(r.Load().has_value());
  EXPECT_TRUE(r.Valid);
  EXPECT_EQ(r.UpdateTime, gNow);
  EXPECT_EQ(back.GroupList, list.GroupList);
  EXPECT_FALSE(back.IsUsable());  // r2 has no host
}

TEST_F(FileCacheTest, WriteOfAnInvalidCacheDoesNothing) {
  ServiceList list;
  FileCache f{CacheType(FC_SERVICES), path("s.json"), &list, false, 0};
  f.Write();
  EXPECT_FALSE(std::filesystem::exists(path("s.json")));
}

TEST_F(FileCacheTest, DamagedFilesCountAsAbsent) {
  struct Case {
    const char* name;
    std::string content;
    std::string cause;  // end of the error text
  };
  // One byte past the limit: 5 * 1024 * 1024 + 1 = 5242881. Blanks alone would also be a parse
  // error, so the size text expected in the table shows that the length is judged first.
  const std::string big(5 * 1024 * 1024 + 1, ' ');
  Case cases[] = {
      {"truncated", R"({"updateTime": 1, "apiList": {"x": {"Name": "X", "Vers)", "parse error"},
      {"not JSON", "garbage", "parse error"},
      {"empty apiList", R"({"updateTime": 1, "apiList": {}})", "no APIs available in the metadata file"},
      {"no apiList", R"({"updateTime": 1})", "no APIs available in the metadata file"},
      {"entry without Name", R"({"apiList": {"x": {"Versions": [], "Suggests": {}}}})", "API metadata format is invalid"},
      {"entry without Versions", R"({"apiList": {"x": {"Name": "X", "Suggests": {}}}})", "API metadata format is invalid"},
      {"entry without Suggests", R"({"apiList": {"x": {"Name": "X", "Versions": [""]}}})", "API metadata format is invalid"},
      {"wrong type", R"({"updateTime": "soon", "apiList": {"x": {"Name": "X", "Versions": [], "Suggests": {}}}})", ""},
      {"larger than 5 MiB", big, "File size exceeds 5 MB."},
  };
  for (const auto& c : cases) {
    WriteFile(path("apis_cn.json"), c.content);
    OperationList list;
    FileCache f{CacheType(FC_OPERATION), path("apis_cn.json"), &list, false, 0};
    auto r = f.Load();
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_FALSE(f.Valid) << c.name;
    EXPECT_TRUE(r.error().errMessage.starts_with("Failed to read metadata cache file " + path("apis_cn.json") +
                                                  ". Cause: "))
        << c.name << ": " << r.error().errMessage;
    EXPECT_NE(r.error().errMessage.find(c.cause), std::string::npos) << c.name << ": " << r.error().errMessage;
    EXPECT_EQ(r.error().errTag, common::ErrTag::None) << c.name;
  }
  OperationList list;
  FileCache missing{CacheType(FC_OPERATION), path("none.json"), &list, false, 0};
  EXPECT_FALSE(missing.Load().has_value());
  // The file written next is well formed and lists an API, which leaves the null Data as the
  // reason for the refusal.
  FileCache noData{CacheType(FC_OPERATION), path("apis_cn.json"), nullptr, false, 0};
  WriteFile(path("apis_cn.json"), R"({"apiList": {"x": {"Name": "X", "Versions": [], "Suggests": {}}}})");
  auto r = noData.Load();
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().errMessage.ends_with("The metadata file is invalid."));
}

TEST_F(FileCacheTest, EndpointAndServiceChecks) {
  WriteFile(path("e.json"), R"({"service": "x", "groupInfo": [], "updateTime": 1})");
  EndpointList e;
  FileCache ef{CacheType(FC_ENDPOINT), path("e.json"), &e, false, 0};
  auto r = ef.Load();
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().errMessage.ends_with("no endpoint available in the metadata file"));

  WriteFile(path("s.json"), R"({"description": "", "updateTime": 1, "items": []})");
  ServiceList s;
  FileCache sf{CacheType(FC_SERVICES), path("s.json"), &s, false, 0};
  ASSERT_TRUE(sf.Load().has_value());
  // An empty service list loads, unlike the empty group list above; HasItems records that the key
  // was in the file although it held no entries.
  EXPECT_TRUE(s.HasItems);
  EXPECT_TRUE(s.Items.empty());
}

TEST(ApiDefinitionVersion, NewEnough) {
  struct {
    const char* version;
    bool used;
  } cases[] = {{"7.3.12", true}, {"4.10", true},   {"4.3.12.1", true}, {"4.3.13", true}, {"5", true},
               {"4.3.12", false}, {"4.3.9", false}, {"", false},       {"4.3", false},  {"3.99.99", false}};
  for (const auto& c : cases) {
    ApiDefinition d;
    d.CLIVersion = c.version;
    EXPECT_EQ(d.isNewEnough(), c.used) << c.version;
  }
}

TEST_F(FileCacheTest, ApiDefinitionStoredForm) {
  ApiDefinition def;
  common::InnerParam limit;
  limit.Name = {"limit"};
  limit.Position = "query";
  limit.ParamType = "integer";
  // Set explicitly, this mark is stored as the number -9223372036854775808; the second parameter
  // leaves Minimum alone and its stored form has no such key.
  limit.Minimum = common::kNoMinimum;
  limit.Maximum = 100;
  limit.Format = "common";
  common::InnerParam name;
  name.Name = {"server", "name"};
  name.Required = true;
  name.Position = "body";
  name.ParamType = "string";
  name.MaxLength = 64;
  name.Default = "vm";
  // Filled in to show that it is not stored: the expected JSON of this parameter lacks it, and it
  // is cleared below before the comparison with the loaded copy.
  name.LastMatched.Total = {"server", "name"};
  def.Params = {limit, name};
  def.Description = "d";
  def.Request.Method = "POST";
  def.Request.Path = "/v1/{{project_id}}/servers";
  def.Request.Scheme = "https";
  def.Request.XApiExplorerAuth = true;
  def.GroupId = "g";
  def.CLIVersion = "7.3.12";
  FileCache f{CacheType(FC_PARAMS), path("CreateServer_cn.yaml"), &def, true, 0};
  f.Write();
  std::string text = ReadFile(path("CreateServer_cn.yaml"));
  // The file is named .yaml but holds JSON. ordered_json keeps the keys as they stand in the file;
  // plain nlohmann::json would sort them and defeat the order check below.
  auto j = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(j["Params"][0].dump(),
            R"({"Name":["limit"],"Required":false,"Position":"query","ParamType":"integer","Usage":"",)"
            R"("Minimum":-9223372036854775808,"Maximum":100,"Format":"common"})");
  EXPECT_EQ(j["Params"][1].dump(),
            R"({"Name":["server","name"],"Required":true,"Position":"body","ParamType":"string","Usage":"",)"
            R"("Default":"vm","MaxLength":64})");
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"Params", "Description", "Request", "GroupId", "UpdateTime", "CLIVersion"}));
  EXPECT_EQ(j["UpdateTime"], gNow);

  ApiDefinition back;
  FileCache r{CacheType(FC_PARAMS), path("CreateServer_cn.yaml"), &back, false, 0};
  ASSERT_TRUE(r.Load().has_value());
  name.LastMatched = {};
  EXPECT_EQ(back.Params, (std::vector<common::InnerParam>{limit, name}));
  EXPECT_EQ(back.Request.Path, def.Request.Path);
  EXPECT_EQ(back.CLIVersion, "7.3.12");
}

// Two processes replacing one cache file at once: every read sees a whole
// file of one writer or the other.
TEST_F(FileCacheTest, ConcurrentWritersLeaveWholeFiles) {
  const std::string file = path("apis_cn.json");
  auto writer = [&](const std::string& name, int entries) {
    OperationList list;
    for (int i = 0; i < entries; ++i) {
      list.ApiList[name + std::to_string(i)] = OperationDefinition{name, {"v1"}, {{"v1", std::string(200, 'x')}}};
    }
    for (int round = 0; round < 40; ++round) {
      FileCache f{CacheType(FC_OPERATION), file, &list, true, 0};
      f.Write();
    }
  };
  // Processes rather than threads, so whole files must hold up between processes. A child leaves
  // with _exit, which keeps it from running on into the parent's part of the test, the teardown or
  // the exit handlers.
  pid_t a = fork();
  if (a == 0) {
    writer("a", 300);
    _exit(0);
  }
  pid_t b = fork();
  if (b == 0) {
    writer("b", 30);
    _exit(0);
  }
  int whole = 0;
  int running = 2;
  int status = 0;
  while (running > 0) {
    OperationList list;
    FileCache f{CacheType(FC_OPERATION), file, &list, false, 0};
    auto r = f.Load();
    if (r) {
      ++whole;
      EXPECT_TRUE(list.ApiList.size() == 300 || list.ApiList.size() == 30) << list.ApiList.size();
    } else {
      // Only "not there yet" is allowed.
      EXPECT_TRUE(r.error().errMessage.ends_with(common::GetMessage("FILE_NOT_EXIST_ERROR"))) << r.error().errMessage;
    }
    for (pid_t* p : {&a, &b}) {
      // WNOHANG returns 0 at once while the child still runs, so the parent goes on reading. A
      // reaped pid is set to 0 and skipped from then on, because waitpid with 0 would wait for any
      // child in the process group.
      if (*p > 0 && waitpid(*p, &status, WNOHANG) == *p) {
        EXPECT_EQ(status, 0);
        *p = 0;
        --running;
      }
    }
  }
  OperationList last;
  FileCache f{CacheType(FC_OPERATION), file, &last, false, 0};
  EXPECT_TRUE(f.Load().has_value());
  // Fails if no read in the loop found a file, in which case the size check above would never have
  // run.
  EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace orvex::resource
