#include "system/meta_command.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "model/context.h"
#include "resource/metadata_package.h"
#include "resource/metadata_test_support.h"

namespace orvex::system {
namespace {

using testing_support::WriteFile;
namespace fs = std::filesystem;

class MetaCommandTest : public resource::testing::MetadataTest {
 protected:
  void SetUp() override {
    MetadataTest::SetUp();
    ctx_ = model::NewContext();
    ctx_->Command->Service = "meta";
    ctx_->Write = &out_;
  }
  void TearDown() override {
    common::SetInputStream(nullptr);
    common::YesFlag = false;
    MetadataTest::TearDown();
  }
  void type(const std::string& name, const std::string& value = "") { ctx_->InputParams[name] = common::MakeInputParam(value); }
  void put(const std::string& rel) {
    std::string path = util::MetadataDirPath + "/" + rel;
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, "x");
  }
  bool there(const std::string& rel) { return fs::exists(util::MetadataDirPath + "/" + rel); }

  std::shared_ptr<model::Context> ctx_;
  std::ostringstream out_;
};

TEST_F(MetaCommandTest, ClearKeepsOriginFiles) {
  struct {
    const char* file;
    bool kept;
  } files[] = {
      {"services_cn.json", false},
      {"services_en.json", false},
      {"services.json", false},
      {"services_origin_cn.json", true},
      {"template/cmp/ListServers_cn.yaml", false},
      {"template/cmp/ListServers_v2_en.yaml", false},
      {"template/cmp/ListServers_origin_cn.yaml", true},
      {"template/cmp/apis_cn.json", false},
      {"template/cmp/apis_origin_cn.json", true},
      {"template/cmp/endpoint.json", false},
      {"template/cmp/endpoints.json", true},
      {"template/cmp/endpoints_en.json", false},
      {"template/cmp/notes.txt", true},
      {"template/cmp/region_list/cmp_regionlist.json", false},
      {"template/cmp/region_list/keep.json", true},
      {"template/vpc/apis_en.json", false},
  };
  for (const auto& f : files) put(f.file);
  ClearMeta();
  for (const auto& f : files) EXPECT_EQ(there(f.file), f.kept) << f.file;
  EXPECT_FALSE(there("template/vpc"));  // left empty, so removed
  EXPECT_NE(console().find(common::GetMessage("CACHE_CLEAR_SUCCESS")), std::string::npos);
}

TEST_F(MetaCommandTest, ClearWithoutFoldersAndWithAStrayFile) {
  fs::remove_all(util::MetadataDirPath);
  ClearMeta();
  EXPECT_NE(console().find(common::GetMessage("CACHE_CLEAR_SUCCESS")), std::string::npos);
  EXPECT_EQ(console().find(common::GetMessage("CACHE_CLEAR_HALF_SUCCESS")), std::string::npos);

  put("template/stray.txt");
  put("template/cmp/apis_cn.json");
  console_.str("");
  ClearMeta();
  EXPECT_NE(console().find("Failed to clear the cache directory " + util::TemplateDirPath + "/stray.txt"), std::string::npos)
      << console();
  EXPECT_NE(console().find(common::GetMessage("CACHE_CLEAR_HALF_SUCCESS")), std::string::npos);
  EXPECT_FALSE(there("template/cmp/apis_cn.json"));
}

TEST_F(MetaCommandTest, WordsAndOptions) {
  put("services_cn.json");
  type("--clear");
  type("x", "1");
  OperatorMeta(*ctx_);
  EXPECT_NE(console().find("[USE_ERROR]Invalid parameter: --x"), std::string::npos) << console();
  EXPECT_TRUE(there("services_cn.json"));
  EXPECT_FALSE(out_.str().empty());  // the usage

  ctx_->InputParams.erase("x");
  OperatorMeta(*ctx_);
  EXPECT_FALSE(there("services_cn.json"));

  put("services_cn.json");
  ctx_->InputParams.clear();
  ctx_->Command->Operation = "CLEAR";
  OperatorMeta(*ctx_);
  EXPECT_FALSE(there("services_cn.json"));
}

TEST_F(MetaCommandTest, DownloadAsksBeforeReplacingAPackage) {
  ctx_->Command->Operation = "download";
  fs::create_directories(resource::PackageFolderPath());
  WriteFile(resource::PackageFolderPath() + "/services_origin_cn.json", "old");
  std::istringstream no("n\n");
  common::SetInputStream(&no);
  OperatorMeta(*ctx_);
  EXPECT_NE(console().find(common::GetMessage("OFFLINE_META_PACKAGE_INTERACTIVE_TIPS")), std::string::npos);
  EXPECT_NE(console().find(common::GetMessage("FILE_DOWNLOAD_CANCELED_TIPS")), std::string::npos);
  EXPECT_TRUE(http_.urls().empty());

  // With -y nothing is asked and the flag is used up.
  console_.str("");
  common::YesFlag = true;
  OperatorMeta(*ctx_);
  EXPECT_EQ(console().find(common::GetMessage("OFFLINE_META_PACKAGE_INTERACTIVE_TIPS")), std::string::npos);
  EXPECT_FALSE(common::YesFlag);
  EXPECT_FALSE(http_.urls().empty());
  EXPECT_NE(console().find("[OPENAPI_ERROR]Failed to download offline metadata package."), std::string::npos) << console();
}

}  // namespace
}  // namespace orvex::system
