#include "storagetool/framework/object_helpers.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "common/text.h"
#include "storagetool/assist/console_input.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::framework {
namespace {

TEST(ObjectHelpersTest, CheckFile) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "empty", "");
  testing_support::WriteFile(dir / "full", "x");
  EXPECT_TRUE(checkFile(dir / "full"));
  EXPECT_EQ(checkFile(dir / "empty").error().Error(), (dir / "empty") + " is a empty file");
  EXPECT_EQ(checkFile(dir.path()).error().Error(), dir.path() + " is a directory, localFile must be a exist file");
  EXPECT_EQ(checkFile(dir / "none").error().Error(), "stat file [" + (dir / "none") + "] failed");
  EXPECT_EQ(VerifyError(VerifyKind::Md5, "a != b").Error(), "VerifyMd5Error, detail:a != b");
}

// The listings, checks and engines all read one HEAD reply through this: the
// storage class and redirect location must reach them as well as the headers.
TEST(ObjectHelpersTest, MetaContextTakesEveryFieldOfTheReply) {
  vltclient::GetObjectMetadataOutput out;
  out.ContentLength = 42;
  out.ETag = "\"e\"";
  out.setRequestID("r1");
  out.HttpHeader.ContentType = "text/plain";
  out.StorageClass = "COLD";
  out.WebsiteRedirectLocation = "/elsewhere";
  out.Metadata = {{"md5chksum", "abc"}};
  out.Restore = "ongoing-request=\"true\"";
  const MetaContext m = metaContextOf(out);
  EXPECT_EQ(m.Size, 42);
  EXPECT_EQ(m.ETag, "\"e\"");
  EXPECT_EQ(m.RequestId, "r1");
  EXPECT_EQ(m.ContentType, "text/plain");
  EXPECT_EQ(m.StorageClass, "COLD");
  EXPECT_EQ(m.WebsiteRedirectLocation, "/elsewhere");
  EXPECT_EQ(m.Metadata.at("md5chksum"), "abc");
  EXPECT_EQ(m.Restore, out.Restore);
}

TEST(ObjectHelpersTest, ConstructCommonUrl) {
  auto pieces = constructCommonUrl("https://h.example/?AccessKeyId=AK&Policy=p%2Bq&Signature=s%3D&x-amz-security-token=t",
                                   "a b");
  EXPECT_EQ(pieces, (std::vector<std::string>{"https", "://", "h.example", "/a+b?", "AccessKeyId=AK&",
                                              "x-amz-security-token=t&", "Policy=p%2Bq&", "Signature=s%3D&"}));
  auto v2 = constructCommonUrl("http://h/bucket?AWSAccessKeyId=K&Signature=S", "k");
  EXPECT_EQ(common::Join(v2, ""), "http://h/bucket/k?AWSAccessKeyId=K&Policy=&Signature=S&");
}

TEST(ObjectHelpersTest, RewriteConfirm) {
  for (auto [answer, yes] : {std::pair{"YES", true}, {"y", true}, {"yep", false}}) {
    fakes::FakeConsole console;
    console.answers = {answer};
    EXPECT_EQ(rewriteFileConfirm(console, "/tmp/x"), yes) << answer;
    EXPECT_EQ(console.out, "output file already exist, are you sure overwrite \"/tmp/x\"(y or N)? \n");
  }
  fakes::FakeConsole ended;
  EXPECT_FALSE(rewriteFileConfirm(ended, "/tmp/x")) << "the input ended";
}

}  // namespace
}  // namespace orvex::storagetool::framework
