#include "storagetool/commands/batch/archive_pack.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::batch {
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
int64_t Walk(int fd, const std::string& logs, const std::string& pattern, CountingBar& bar,
             progress::Context& counters, bool& closed) {
  auto zip = util::ZipWriter::Open(fd);
  EXPECT_TRUE(zip);
  if (!zip) return -1;
  auto pool = concurrent::NewRoutinePool(1, 1000);
  ArchiveWalk walk{**zip, *pool, bar, counters, pattern};
  doCompress(logs, "", walk);
  pool->ShutDown();
  closed = bool((*zip)->Close());
  return walk.items;
}

// The same into a new zip file at `zip`; -1 when the zip could not be closed.
int64_t WalkIntoZip(const std::string& zip, const std::string& logs, const std::string& pattern, CountingBar& bar,
                    progress::Context& counters) {
  const int fd = ::open(zip.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
  bool closed = false;
  const int64_t items = Walk(fd, logs, pattern, bar, counters, closed);
  ::close(fd);
  return closed ? items : -1;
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
  CountingBar bar;
  progress::Context counters;
  const int64_t items = WalkIntoZip(zip, logs, "vltutil.log", bar, counters);
  ASSERT_GE(items, 0);
  // logs, a and b, then the three files.
  EXPECT_EQ(items, 6);
  EXPECT_EQ(counters.SucceedCount, 6);
  EXPECT_EQ(counters.FinishedCount, 6);
  EXPECT_EQ(counters.FailedCount, 0);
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
  progress::Context counters;
  bool closed = true;
  const int64_t items = Walk(fd, logs, "vltutil.log", bar, counters, closed);
  ::close(fd);
  EXPECT_EQ(items, 2);
  EXPECT_EQ(counters.FailedCount, 1);
  EXPECT_EQ(counters.SucceedCount, 1);  // the folder only
  EXPECT_EQ(bar.steps, 1);
  EXPECT_FALSE(closed);
}

TEST(ArchivePackTest, EntriesThatCannotBePackedAreCountedFailed) {
  TempDir dir;
  const std::string logs = dir / "logs";
  std::filesystem::create_directories(logs);
  WriteFile(logs + "/vltutil.log", "now");
  // Named like logs, none can be packed: a pipe (never waited on), a
  // device, a dangling link.
  ASSERT_EQ(::mkfifo((logs + "/vltutil.log.pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", logs + "/vltutil.log.null");
  std::filesystem::create_symlink(logs + "/absent", logs + "/vltutil.log.gone");
  const std::string zip = dir / "out.zip";
  CountingBar bar;
  progress::Context counters;
  const int64_t items = WalkIntoZip(zip, logs, "vltutil.log", bar, counters);
  ASSERT_GE(items, 0);
  EXPECT_EQ(items, 5);  // the folder and the four named entries
  EXPECT_EQ(counters.SucceedCount, 2);
  EXPECT_EQ(counters.FailedCount, 3);
  EXPECT_EQ(EntryNames(zip), (std::vector<std::string>{"logs/vltutil.log"}));
}

// The walk runs ahead of the one worker: files it held open until their
// turn ran out of descriptors on a large log folder.
TEST(ArchivePackTest, AWalkFarAheadOfTheWorkerHoldsNoFileOpen) {
  TempDir dir;
  const std::string logs = dir / "logs";
  std::filesystem::create_directories(logs);
  constexpr int kFiles = 200;
  for (int i = 0; i < kFiles; ++i) WriteFile(logs + "/vltutil.log." + std::to_string(i), "line");
  const std::string zip = dir / "out.zip";
  const int fd = ::open(zip.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
  progress::Context counters;
  auto writer = util::ZipWriter::Open(fd);
  ASSERT_TRUE(writer);
  auto pool = concurrent::NewRoutinePool(1, 1000);
  std::promise<void> walked;
  pool->ExecuteFunc([done = walked.get_future().share()] { done.wait(); });
  CountingBar bar;
  ArchiveWalk walk{**writer, *pool, bar, counters, "vltutil.log"};

  const auto opened = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = rlim_t(opened + 20);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  doCompress(logs, "", walk);
  ::setrlimit(RLIMIT_NOFILE, &before);
  walked.set_value();
  pool->ShutDown();
  ASSERT_TRUE((*writer)->Close());
  ::close(fd);
  EXPECT_EQ(walk.items, kFiles + 1);
  EXPECT_EQ(counters.FailedCount, 0);
  EXPECT_EQ(counters.SucceedCount, kFiles + 1);
  EXPECT_EQ(EntryNames(zip).size(), size_t(kFiles));
}

}  // namespace
}  // namespace orvex::storagetool::commands::batch
