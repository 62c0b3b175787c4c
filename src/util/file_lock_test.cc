/*
 * These tests run the file lock and the locked reads and writes against real child processes,
 * because fcntl locks belong to a process and threads of one process would not block each other.
 * Fork runs a lambda in a child and turns its result into the exit status; Wait hands that number
 * back, so the checks on a child happen in the parent. Inside a child, 0 means success and each
 * small number names the step that failed. Files live in the fixture's temporary folder, where
 * leftover entries can be counted afterwards.
 */
#include "util/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "common/messages.h"
#include "common/run_flags.h"
#include "common/test_support.h"

namespace orvex::util {
namespace {

using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::UmaskGuard;
using testing_support::WriteFile;

class FileLockTest : public ::testing::Test {
 protected:
  // Several tests compare whole message texts, so the language has to be fixed before each one.
  void SetUp() override { common::MessageLanguage = "en"; }
  TempDir dir_;
};

// Runs `body` in a child process; the child's exit status is body's result.
pid_t Fork(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // _exit skips static destructors and exit handlers, and the fixture is not unwound either, so
  // the child cannot tear down state that the parent still uses.
  if (pid == 0) ::_exit(body());
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives 100, a value that no body here returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(FileLockTest, ReadWaitsWhileAnotherProcessHoldsTheLock) {
  std::string path = dir_ / "cache.json", released = dir_ / "released";
  WriteFile(path, "{}");
  // The byte sent through this pipe tells the parent that the child already holds the lock.
  // Without it the parent could read first and the test would prove nothing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = Fork([&] {
    int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0 || !GetFileLock(fd)) return 1;
    char c = 'x';
    if (::write(ready[1], &c, 1) != 1) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The marker is written before the release, so a read that returned while the lock was still
    // held would find it missing.
    WriteFile(released, "");
    return ReleaseFileLock(fd) ? 0 : 3;
  });
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  auto r = ReadFileWithLock(path);
  // The read could only finish after the holder let go.
  EXPECT_TRUE(std::filesystem::exists(released));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "{}");
  EXPECT_EQ(Wait(holder), 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

// Content that shows whether it is whole: "<letter><length>\n" then that many
// copies of the letter.
std::string Pattern(char letter, size_t n) { return std::string(1, letter) + std::to_string(n) + "\n" + std::string(n, letter); }

bool Whole(const std::string& s) {
  size_t nl = s.find('\n');
  // For "b3\nbbb" the newline is at index 2 and n is 3, so the size must be 2 + 1 + 3 = 6 and only
  // "b" may follow the newline.
  if (s.empty() || nl == std::string::npos) return false;
  size_t n = std::stoul(s.substr(1, nl - 1));
  return s.size() == nl + 1 + n && s.find_first_not_of(s[0], nl + 1) == std::string::npos;
}

TEST_F(FileLockTest, ConcurrentProcessesNeverSeeATornFile) {
  std::string path = dir_ / "apis_en.json";
  ASSERT_TRUE(WriteFileWithLock(path, Pattern('a', 10)));
  constexpr int kProcs = 4, kRounds = 150;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    kids.push_back(Fork([&, p] {
      char letter = static_cast<char>('b' + p);
      // Lengths run from 1000 up to at most 200999, for example 105729 for p = 1, i = 0. Many are
      // larger than the 64 KiB read buffer, so a read often takes several calls in which a torn
      // file could show.
      for (int i = 0; i < kRounds; ++i) {
        // Sizes vary so that a mix of two writes would show.
        if (!WriteFileWithLock(path, Pattern(letter, 1000 + ((i * 7919 + p * 104729) % 200000)))) return 1;
        auto r = ReadFileWithLock(path);
        if (!r) return 2;
        if (!Whole(*r)) return 3;
      }
      return 0;
    }));
  }
  for (pid_t k : kids) EXPECT_EQ(Wait(k), 0) << "child " << k;
  auto last = ReadFileWithLock(path);
  ASSERT_TRUE(last);
  EXPECT_TRUE(Whole(*last));
  // No temporary files are left behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(FileLockTest, HoldersOfTheLockExcludeEachOther) {
  // Each child enters a critical section marked by a file created with
  // O_EXCL; a second process inside at the same time would fail to create it.
  std::string path = dir_ / "lockfile", inside = dir_ / "inside";
  WriteFile(path, "");
  std::vector<pid_t> kids;
  for (int p = 0; p < 4; ++p) {
    kids.push_back(Fork([&] {
      for (int i = 0; i < 50; ++i) {
        int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0 || !GetFileLock(fd)) return 1;
        int m = ::open(inside.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (m < 0) return 2;
        ::close(m);
        // The pause keeps the section occupied long enough for a second process to run into the
        // marker if the lock failed to exclude it.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::unlink(inside.c_str());
        // The marker is gone before the lock is released. In the other order the next holder could
        // meet the old marker and report a false overlap.
        if (!ReleaseFileLock(fd)) return 3;
        ::close(fd);
      }
      return 0;
    }));
  }
  for (pid_t k : kids) EXPECT_EQ(Wait(k), 0) << "child " << k;
}

TEST_F(FileLockTest, WriteCreatesOwnerOnlyFiles) {
  // Mask 0 would expose a mode that is too wide, mask 077 is the strict case. The second write
  // checks that replacing a longer content leaves nothing of it.
  for (mode_t mask : {mode_t(0), mode_t(077)}) {
    UmaskGuard um(mask);
    std::string path = dir_ / ("m" + std::to_string(mask));
    ASSERT_TRUE(WriteFileWithLock(path, "abc")) << mask;
    EXPECT_EQ(ModeOf(path), 0600u) << mask;
    ASSERT_TRUE(WriteFileWithLock(path, "x")) << mask;
    EXPECT_EQ(ReadFile(path), "x") << mask;
  }
  // With the parent folder missing, each attempt to create the file fails with ENOENT, which the
  // open translation words as a missing folder.
  auto r = WriteFileWithLock(dir_ / "missing/file", "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (common::CliErrorType{"File directory does not exist.", common::ErrTag::None}));
}

TEST_F(FileLockTest, FailedWriteLeavesNoEmptyFileAndKeepsTheOld) {
  // A child whose writes stop at 1 KiB (a full disk): a new file must not
  // stay behind empty, an existing one keeps its content.
  std::string fresh = dir_ / "fresh.json", old = dir_ / "old.json";
  WriteFile(old, "previous");
  pid_t child = Fork([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, writing past the limit fails with EFBIG instead of killing the child.
    // The limit is set in the child, so the parent keeps its own.
    struct rlimit limit {1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    const std::string big(4096, 'x');
    // Success is the wrong outcome here: 4096 bytes cannot fit under the 1024-byte limit.
    if (WriteFileWithLock(fresh, big)) return 2;
    if (WriteFileWithLock(old, big)) return 3;
    return 0;
  });
  ASSERT_EQ(Wait(child), 0);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(ReadFile(old), "previous");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(FileLockTest, MetadataReadCap) {
  std::string at = dir_ / "at", over = dir_ / "over";
  // The cap is inclusive: 5242880 bytes are read, 5242881 are refused.
  WriteFile(at, std::string(kMetadataFileMaxSize, 'x'));
  WriteFile(over, std::string(kMetadataFileMaxSize + 1, 'x'));
  auto ok = ReadMetadataFileWithLock(at);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), static_cast<size_t>(kMetadataFileMaxSize));
  auto big = ReadMetadataFileWithLock(over);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error(), (common::CliErrorType{"File size exceeds 5 MB.", common::ErrTag::None}));
  auto missing = ReadMetadataFileWithLock(dir_ / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Error(), "File does not exist.");
  // A pipe in the cache is refused before it is opened (opening it would wait).
  std::string pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto piped = ReadMetadataFileWithLock(pipe);
  ASSERT_FALSE(piped);
  EXPECT_EQ(piped.error().Error(), "Not a regular file.");
  // Without the stat step in front, a missing file gets the system's own wording, so only the tag
  // is compared.
  auto plain = ReadFileWithLock(dir_ / "missing");
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().errTag, common::ErrTag::None);
}

TEST_F(FileLockTest, ReadingAFolderFails) {
  std::filesystem::create_directory(dir_ / "folder");
  // A folder can be opened read-only; it is the read call that fails, with EISDIR.
  auto r = ReadFileWithLock(dir_ / "folder");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (common::CliErrorType{"Is a directory", common::ErrTag::None}));
}

}  // namespace
}  // namespace orvex::util
