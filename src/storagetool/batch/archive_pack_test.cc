#include "storagetool/batch/archive_pack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::batch {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

struct CountingBar : progress::NilSingleBarChan {
  void Send(int64_t amount) override { steps += amount; }
  std::atomic<int64_t> steps{0};
};

// The entry names of a zip, in stored order, as python's zipfile reads them.
std::vector<std::string> EntryNames(const std::string& zip) {
  FILE* p = ::popen(("python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                     "assert z.testzip() is None; print(\"\\n\".join(z.namelist()))' " + zip)
                        .c_str(),
                    "r");
  std::string out;
  char buf[4096];
  for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  if (!p || ::pclose(p) != 0) return {"ERROR " + out};
  std::vector<std::string> names;
  for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) {
    names.push_back(out.substr(at, nl - at));
  }
  return names;
}

// Walks `logs` with `pattern` into a zip written through `fd`, on a pool of
// one worker, as archive does; returns the item count.
int64_t Walk(int fd, const std::string& logs, const std::string& pattern, CountingBar& bar, bool& closed) {
  progress::ResetContext();
  auto zip = util::ZipWriter::Open(fd);
  EXPECT_TRUE(zip);
  if (!zip) return -1;
  auto pool = concurrent::NewRoutinePool(1, 1000);
  ArchiveWalk walk{**zip, *pool, bar, pattern};
  doCompress(logs, "", walk);
  pool->ShutDown();
  closed = bool((*zip)->Close());
  return walk.items;
}

TEST(ArchivePackTest, FilesGoInWalkOrderAndFoldersCountWithoutEntries) {
  TempDir dir;
  const std::string logs = dir / "logs";
  std::filesystem::create_directories(logs + "/a");
  std::filesystem::create_directories(logs + "/b");
  WriteFile(logs + "/vltutil.log", std::string(50000, 'x'));
  WriteFile(logs + "/vltutil.log.1", "older");
  WriteFile(logs + "/b/vltutil.log.2", "oldest");
  WriteFile(logs + "/other.txt", "not a log");
  // A link back up whose name holds the pattern must not be walked again.
  std::filesystem::create_directory_symlink(logs, logs + "/b/loop.vltutil.log");
  const std::string zip = dir / "out.zip";
  const int fd = ::open(zip.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
  CountingBar bar;
  bool closed = false;
  const int64_t items = Walk(fd, logs, "vltutil.log", bar, closed);
  ::close(fd);
  ASSERT_TRUE(closed);
  // logs, a and b, then the three files.
  EXPECT_EQ(items, 6);
  EXPECT_EQ(progress::Counters().SucceedCount, 6);
  EXPECT_EQ(progress::Counters().FinishedCount, 6);
  EXPECT_EQ(progress::Counters().FailedCount, 0);
  EXPECT_EQ(bar.steps, 6);
  EXPECT_EQ(EntryNames(zip),
            (std::vector<std::string>{"logs/b/vltutil.log.2", "logs/vltutil.log", "logs/vltutil.log.1"}));
}

TEST(ArchivePackTest, AFileThatCannotBePackedIsCountedFailed) {
  TempDir dir;
  const std::string logs = dir / "logs";
  std::filesystem::create_directories(logs);
  // Data that does not compress, so the writer must flush it.
  std::string noise(200000, '\0');
  uint32_t seed = 1;
  for (char& c : noise) c = char((seed = seed * 1103515245 + 12345) >> 24);
  WriteFile(logs + "/vltutil.log", noise);
  // A zip on a descriptor that refuses writes: the entry cannot be stored.
  WriteFile(dir / "out.zip", "");
  const int fd = ::open((dir / "out.zip").c_str(), O_RDONLY);
  CountingBar bar;
  bool closed = true;
  const int64_t items = Walk(fd, logs, "vltutil.log", bar, closed);
  ::close(fd);
  EXPECT_EQ(items, 2);
  EXPECT_EQ(progress::Counters().FailedCount, 1);
  EXPECT_EQ(progress::Counters().SucceedCount, 1);  // the folder only
  EXPECT_EQ(bar.steps, 1);
  EXPECT_FALSE(closed);
}

}  // namespace
}  // namespace orvex::storagetool::batch
