#include "cli/form_data.h"

#include <gtest/gtest.h>

#include "cli/request_test_support.h"
#include "common/messages.h"
#include "common/test_support.h"

namespace orvex::cli {
namespace {

using testing::Api;

bool FixedBytes(unsigned char* buf, size_t len) {
  for (size_t i = 0; i < len; ++i) buf[i] = static_cast<unsigned char>(i);
  return true;
}
bool NoBytes(unsigned char*, size_t) { return false; }

class FormDataTest : public testing::RequestTest {
 protected:
  void TearDown() override {
    SetBoundaryRandomSource(nullptr);
    RequestTest::TearDown();
  }
  std::string Form() {
    model::CLIRequest req;
    req.Body = {model::RequestBody::Kind::Text, "{}"};
    auto r = buildFormData(*ctx_, req);
    if (!r) return r.error().GetErrorMessage();
    contentType_ = req.ContentType;
    return req.Body.data;
  }
  static std::string Field(const std::string& name, const std::string& value) {
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  }
  static inline const std::string kBoundary = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d";
  std::string contentType_;
  testing_support::TempDir dir_;
};

TEST_F(FormDataTest, ArrayFieldsByCollectionFormat) {
  SetBoundaryRandomSource(&FixedBytes);
  struct Case {
    const char* format;
    std::string want;
  } cases[] = {
      {"multi", Field("ids", "a") + Field("ids", "b")},
      {"csv", Field("ids", "a,b")},
      {"pipes", Field("ids", "a|b")},
      {"", Field("ids", "a,b")},
  };
  for (const auto& c : cases) {
    ctx_ = model::NewContext();
    auto ids = Api("ids.[N]", "formData", "array<string>");
    ids.CollectionFormat = c.format;
    SetParams({ids, Api("name", "formData")});
    ctx_->FormData["ids.1"] = common::MakeInputParam("a");
    ctx_->FormData["ids.2"] = common::MakeInputParam("b");
    ctx_->FormData["name"] = common::MakeInputParam("n");
    EXPECT_EQ(Form(), c.want + Field("name", "n") + "--" + kBoundary + "--\r\n") << c.format;
    EXPECT_EQ(contentType_, "multipart/form-data; boundary=" + kBoundary) << c.format;
  }
}

TEST_F(FormDataTest, FilesAreReadWholeUpToTheLimit) {
  SetBoundaryRandomSource(&FixedBytes);
  SetParams({Api("upload", "formData", "file")});
  const std::string path = dir_ / "a \"b\".bin";
  testing_support::WriteFile(path, std::string("\0\x01payload", 9));
  ctx_->FormData["upload"] = common::MakeInputParam(path);
  EXPECT_EQ(Form(), "--" + kBoundary +
                        "\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"a \\\"b\\\".bin\"\r\n"
                        "Content-Type: application/octet-stream\r\n\r\n" +
                        std::string("\0\x01payload", 9) + "\r\n--" + kBoundary + "--\r\n");

  const std::string big = dir_ / "big.bin";
  testing_support::WriteFile(big, std::string(20 * 1024 * 1024, 'x'));
  ctx_->FormData["upload"] = common::MakeInputParam(big);
  const std::string whole = Form();
  EXPECT_FALSE(whole.starts_with("[")) << whole.substr(0, 200);
  EXPECT_GT(whole.size(), 20u * 1024 * 1024);
  testing_support::WriteFile(big, std::string(20 * 1024 * 1024 + 1, 'x'));
  EXPECT_TRUE(Form().starts_with("[USE_ERROR]" + common::GetMessageWithTwoParam("READ_PARAM_FILE_ERROR", "upload", "")))
      << Form().substr(0, 200);
  for (const std::string& refused : {dir_ / "run.sh", dir_ / "missing.bin", dir_.path()}) {
    testing_support::WriteFile(dir_ / "run.sh", "echo");
    ctx_->FormData["upload"] = common::MakeInputParam(refused);
    EXPECT_TRUE(Form().starts_with("[USE_ERROR]")) << refused;
  }
}

TEST_F(FormDataTest, NoFormDataLeavesTheBodyAloneAndSecretsAreMaskedInADryRun) {
  SetParams({Api("pw", "formData")});
  model::CLIRequest req;
  req.Body = {model::RequestBody::Kind::Text, "{}"};
  ASSERT_TRUE(buildFormData(*ctx_, req));
  EXPECT_EQ(req.Body.data, "{}");

  SetBoundaryRandomSource(&FixedBytes);
  auto pw = common::MakeInputParam("hunter2");
  pw->IsEncrypt = true;
  ctx_->FormData["pw"] = pw;
  common::DryRunFlag = true;
  EXPECT_EQ(Form().find("hunter2"), std::string::npos);
  common::DryRunFlag = false;
  EXPECT_NE(Form().find("hunter2"), std::string::npos);
  // A required parameter missing while other form data is given.
  SetParams({testing::Required(Api("need", "formData")), Api("pw", "formData")});
  EXPECT_EQ(Form(), "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "need"));
  SetBoundaryRandomSource(&NoBytes);
  EXPECT_TRUE(Form().starts_with("[CLI_ERROR]"));
}

TEST(MultipartBoundaryTest, SixtyHexDigitsThatDifferBetweenCalls) {
  auto a = NewMultipartBoundary();
  auto b = NewMultipartBoundary();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 60u);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*a, *b);
}

}  // namespace
}  // namespace orvex::cli
