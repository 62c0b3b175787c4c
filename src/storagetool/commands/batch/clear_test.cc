// clear: a record whose clean-up throws (out of memory, say) is a failed
// path, kept for a later run, and the run ends uncompleted; the other
// records still go.
#include "storagetool/commands/batch/clear.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>

#include "common/test_support.h"
#include "storagetool/commands/transfers/answered_line_test_support.h"
#include "storagetool/transfer/checkpoint_files.h"

namespace orvex::storagetool::commands::batch {
namespace {

TEST(ClearTest, ARecordWhoseCleanUpThrowsIsAFailedPath) {
  testing_support::TempDir dir;
  const std::string folder = dir.path() + "/upload";
  std::filesystem::create_directory(folder);
  for (const char* key : {"bad", "good"}) {
    transfer::UploadFileCheckpoint record;
    record.Bucket = "bucket";
    record.Key = key;
    record.UploadId = "u1";
    ASSERT_TRUE(transfer::recordCheckpointFile(folder + "/" + key, record));
  }
  transfers::AnsweredLine line;
  auto r = line.run(kClear, {"-u", dir.path()},
                    [](const vltclient::HttpRequest& request) -> vltclient::Result<vltclient::HttpReply> {
                      if (request.url.find("bad") != std::string::npos) throw std::bad_alloc();
                      return transfers::ReplyOf(204, "");
                    });
  const std::string& out = line.console.out;
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::Uncompleted);
  EXPECT_NE(out.find("Succeed files is:   1         Failed files is:    1"), std::string::npos) << out;
  EXPECT_NE(out.find("The [0] failed path: " + folder + "/bad\n"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(folder + "/bad"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/good"));
}

}  // namespace
}  // namespace orvex::storagetool::commands::batch
