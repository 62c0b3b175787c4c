#include "vltclient/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/test_support.h"
#include "vltclient/log_headers.h"

namespace orvex::vltclient {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

int countLines(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(Log, PathLevelsAndMode) {
  TempDir dir;
  std::string base = dir / "sub/deeper/sdk.LOG";
  ASSERT_TRUE(InitLogWithCacheCnt(base, 0, 0, LEVEL_WARN, false, 10).has_value());
  doLog(LEVEL_DEBUG, "debug %s", "d");
  doLog(LEVEL_INFO, "info");
  doLog(LEVEL_WARN, "warn %d", 7);
  doLog(LEVEL_ERROR, "error %v", Error::Client("boom"));
  CloseLog();
  doLog(LEVEL_ERROR, "after close");  // dropped, no failure
  std::string text = ReadFile(base + ".log");
  EXPECT_EQ(countLines(text, "\n"), 2) << text;
  EXPECT_NE(text.find("[WARN]: log_test.cc:"), std::string::npos) << text;
  EXPECT_NE(text.find("|warn 7"), std::string::npos);
  EXPECT_NE(text.find("[ERROR]: "), std::string::npos);
  EXPECT_NE(text.find("|error boom"), std::string::npos);
  EXPECT_EQ(text.find("after close"), std::string::npos);
  EXPECT_EQ(text.substr(23, 3), "ZZ ") << text;  // 2026-01-02T03:04:05.678ZZ
  struct stat st {};
  ASSERT_EQ(::stat((base + ".log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Log, OffAndFolderPath) {
  TempDir dir;
  ASSERT_TRUE(InitLogWithCacheCnt(dir / "quiet", 0, 0, LEVEL_OFF, false, 1).has_value());
  doLog(LEVEL_ERROR, "x");
  CloseLog();
  EXPECT_EQ(ReadFile(dir / "quiet.log"), "");
  std::filesystem::create_directories(dir / "d.log");
  auto r = InitLogWithCacheCnt(dir / "d.log", 0, 0, LEVEL_WARN, false, 1);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message(), "logFullPath:[" + (dir / "d.log") + "] is a directory");
}

TEST(Log, BatchesReachTheFileAsTheCacheFills) {
  TempDir dir;
  ASSERT_TRUE(InitLogWithCacheCnt(dir / "b", 0, 0, LEVEL_INFO, false, 3).has_value());
  for (int i = 0; i < 4; ++i) doLog(LEVEL_INFO, "line %d", i);
  // The writer holds up to one batch; give it a moment to write the first.
  for (int i = 0; i < 100 && countLines(ReadFile(dir / "b.log"), "\n") < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(countLines(ReadFile(dir / "b.log"), "\n"), 3);
  CloseLog();
  EXPECT_EQ(countLines(ReadFile(dir / "b.log"), "\n"), 4);
}

TEST(Log, RotatesIntoNumberedBackups) {
  TempDir dir;
  std::string base = dir / "r.log";
  testing_support::WriteFile(base + ".1", "old");
  testing_support::WriteFile(base + ".2", "old");
  ASSERT_TRUE(InitLogWithCacheCnt(base, 10, 2, LEVEL_INFO, false, 1).has_value());
  for (int i = 0; i < 4; ++i) doLog(LEVEL_INFO, "rotation line number %d", i);
  CloseLog();
  // Backups cycle through 1..2: the next after 2 replaces 1.
  EXPECT_NE(ReadFile(base + ".1"), "old");
  EXPECT_NE(ReadFile(base).find("number 3"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(base + ".3"));
}

TEST(LogHeaders, Summaries) {
  HeaderMap request = {{"Authorization", {"AWS a:b"}}, {"x-amz-security-token", {"t"}}, {"Content-Type", {"a/b"}}};
  EXPECT_EQ(logRequestHeader(request), "Content-Type: [a/b]");
  HeaderMap reply = {{"x-vlt-request-id", {"r1"}}, {"ETag", {"\"e\""}}, {"x-vlt-meta-a", {"secret"}}};
  EXPECT_EQ(logResponseHeader(reply), "ETag: [\"e\"] x-vlt-request-id: [r1]");
}

}  // namespace
}  // namespace orvex::vltclient
