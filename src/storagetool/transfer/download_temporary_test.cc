#include "storagetool/transfer/download_temporary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_support.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(DownloadTemporary, TheNameFollowsTheTarget) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  const std::string beside = temporaryPathOfTarget(target, "");
  EXPECT_EQ(fs::path(beside).parent_path(), fs::path(dir.path()));
  EXPECT_EQ(fs::path(beside).filename().string().size(), 36u + std::string(".vlt.temp").size()) << beside;
  EXPECT_TRUE(beside.ends_with(".vlt.temp"));
  EXPECT_EQ(temporaryPathOfTarget(target, ""), beside) << "a later run finds it";
  EXPECT_NE(temporaryPathOfTarget(dir / "other.bin", ""), beside);
  const std::string away = temporaryPathOfTarget(target, dir / "tmp");
  EXPECT_EQ(fs::path(away).parent_path(), fs::path(dir / "tmp"));
  EXPECT_EQ(fs::path(away).filename(), fs::path(beside).filename());
  // The name a file left by an earlier version of the program has, to be
  // found again: the first half of SHA-256 of the clean absolute target.
  const struct {
    const char* target;
    const char* temporary;
  } names[] = {
      {"/x/y.bin", "/x/6233ffbc-3f51-6547-70ce-963f579dd171.vlt.temp"},
      {"/x/./y.bin", "/x/6233ffbc-3f51-6547-70ce-963f579dd171.vlt.temp"},
      {"//x/y.bin", "/x/6233ffbc-3f51-6547-70ce-963f579dd171.vlt.temp"},
      {"/x/z/../y.bin", "/x/6233ffbc-3f51-6547-70ce-963f579dd171.vlt.temp"},
      {"/y.bin", "/90aced2a-3481-a3fa-d70e-d60b30515586.vlt.temp"},  // a file at the root
  };
  for (const auto& n : names) EXPECT_EQ(temporaryPathOfTarget(n.target, ""), n.temporary) << n.target;
}

TEST(DownloadTemporary, ALaterRunTakesOverWhatAKilledOneLeft) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  const std::string left = temporaryPathOfTarget(target, "");
  WriteFile(left, std::string(1000, 'x'));
  ASSERT_EQ(::chmod(left.c_str(), 0600), 0);
  auto claim = ClaimedTemporary::claim(target, "");
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->path(), left);
  auto file = claim->open();
  ASSERT_TRUE(file);
  ASSERT_EQ(::write(file->fd(), "new", 3), 3);
  ASSERT_TRUE(file->Close(false));
  EXPECT_EQ(ReadFile(left), "new") << "emptied before it is written";
}

TEST(DownloadTemporary, ALiveRunKeepsItsFile) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  auto first = ClaimedTemporary::claim(target, "");
  ASSERT_TRUE(first);
  auto firstFile = first->open();
  ASSERT_TRUE(firstFile);
  ASSERT_EQ(::write(firstFile->fd(), "first", 5), 5);
  {
    auto second = ClaimedTemporary::claim(target, "");
    ASSERT_TRUE(second);
    EXPECT_NE(second->path(), first->path());
    EXPECT_TRUE(second->path().ends_with(".vlt.temp"));
    ASSERT_TRUE(second->open());
    EXPECT_EQ(ReadFile(first->path()), "first") << "not emptied under its writer";
    ::unlink(second->path().c_str());
  }
  const std::string path = first->path();
  { auto released = std::move(*first); }
  auto again = ClaimedTemporary::claim(target, "");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->path(), path);
}

TEST(DownloadTemporary, ALinkInItsPlaceIsNotFollowed) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  WriteFile(dir / "precious", "keep");
  ASSERT_EQ(::symlink((dir / "precious").c_str(), temporaryPathOfTarget(target, "").c_str()), 0);
  auto claim = ClaimedTemporary::claim(target, "");
  ASSERT_TRUE(claim);
  EXPECT_NE(claim->path(), temporaryPathOfTarget(target, ""));
  ASSERT_TRUE(claim->open());
  EXPECT_EQ(ReadFile(dir / "precious"), "keep");
}

TEST(DownloadTemporary, AFreshFileIsPrivate) {
  TempDir dir;
  testing_support::UmaskGuard umask(0);
  auto claim = ClaimedTemporary::claim(dir / "out.bin", "");
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->path(), temporaryPathOfTarget(dir / "out.bin", ""));
  EXPECT_EQ(testing_support::ModeOf(claim->path()), 0600u);
}

// Anyone who may write the folder can guess the name: whatever is found
// there that is not this user's private file gets nothing.
TEST(DownloadTemporary, AFileThatIsNotPrivateIsLeftAlone) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  const std::string planted = temporaryPathOfTarget(target, "");
  struct Case {
    const char* name;
    void (*plant)(const std::string& planted, const std::string& dir);
  } cases[] = {
      {"open to others", [](const std::string& p, const std::string&) { ::chmod(p.c_str(), 0644); }},
      {"linked elsewhere",
       [](const std::string& p, const std::string& d) { ASSERT_EQ(::link(p.c_str(), (d + "/elsewhere").c_str()), 0); }},
      {"another user's",
       [](const std::string& p, const std::string&) {
         ASSERT_EQ(::chown(p.c_str(), 65533, 65533), 0);
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "another user's" && ::geteuid() != 0) continue;  // only root gives files away
    WriteFile(planted, "planted");
    ASSERT_EQ(::chmod(planted.c_str(), 0600), 0);
    c.plant(planted, dir.path());
    auto claim = ClaimedTemporary::claim(target, "");
    ASSERT_TRUE(claim) << c.name;
    EXPECT_NE(claim->path(), planted) << c.name;
    auto file = claim->open();
    ASSERT_TRUE(file) << c.name;
    ASSERT_EQ(::write(file->fd(), "object", 6), 6);
    ASSERT_TRUE(file->Close(false));
    EXPECT_EQ(ReadFile(planted), "planted") << c.name;
    ::unlink(claim->path().c_str());
    ::unlink(planted.c_str());
    ::unlink((dir / "elsewhere").c_str());
  }
}

TEST(DownloadTemporary, TheFolderIsMadeWhenMissing) {
  TempDir dir;
  auto claim = ClaimedTemporary::claim(dir / "out.bin", dir / "a/b");
  ASSERT_TRUE(claim);
  EXPECT_TRUE(fs::is_regular_file(claim->path()));
  WriteFile(dir / "file", "x");
  EXPECT_FALSE(ClaimedTemporary::claim(dir / "out.bin", dir / "file/sub"));
}

// Written with no name, the file is seen only once whole at the target, with
// a downloaded file's mode, and leaves nothing else in the folder.
TEST(DownloadTemporary, AnUnnamedFileAppearsOnlyWholeAtTheTarget) {
  for (const bool targetThere : {false, true}) {
    SCOPED_TRACE(targetThere ? "replacing a file" : "a new file");
    TempDir dir;
    const std::string target = dir / "out.bin";
    if (targetThere) WriteFile(target, "old");
    auto unnamed = UnnamedTemporary::create(target, "");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->path(), temporaryPathOfTarget(target, ""));
    auto file = unnamed->open();
    ASSERT_TRUE(file);
    ASSERT_EQ(::write(file->fd(), "new", 3), 3);
    ASSERT_TRUE(file->Close(false));
    EXPECT_EQ(fs::file_size(unnamed->statusPath()), 3u) << "closing the writer keeps the file";
    EXPECT_EQ(ReadFile(target), targetThere ? "old" : "") << "nothing at the target before it is placed";
    ASSERT_TRUE(unnamed->placeOnto(TransferSettings{}, Sink{}, target));
    EXPECT_EQ(ReadFile(target), "new");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640 & ~mask));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.bin"});
  }
}

// A device found at the target when the file is placed is written with the
// file's bytes and stays the device (a terminal here, read back on its
// other side); nothing is left in the file's folder.
TEST(DownloadTemporary, ADeviceAtTheTargetIsWrittenInPlace) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string device = ::ptsname(terminal);
  // Opened once raw, so the bytes pass as they are.
  const int side = ::open(device.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(side, 0);
  struct termios raw{};
  ASSERT_EQ(::tcgetattr(side, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(side, TCSANOW, &raw), 0);
  TempDir dir;
  auto unnamed = UnnamedTemporary::create(dir / "out.bin", "");
  ASSERT_TRUE(unnamed);
  auto file = unnamed->open();
  ASSERT_TRUE(file);
  ASSERT_EQ(::write(file->fd(), "through", 7), 7);
  ASSERT_TRUE(file->Close(false));
  ASSERT_TRUE(unnamed->placeOnto(TransferSettings{}, Sink{}, device));
  char got[16] = {};
  EXPECT_EQ(::read(terminal, got, sizeof got), 7);
  EXPECT_EQ(std::string(got), "through");
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  ::close(side);
  ::close(terminal);
}

// The names that appear in `folder` while `work` runs.
std::vector<std::string> namesCreatedDuring(const std::string& folder, const std::function<void()>& work) {
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  work();
  std::vector<std::string> names;
  alignas(struct inotify_event) char events[4096];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
    for (const char* p = events; p < events + n;) {
      const auto* e = reinterpret_cast<const struct inotify_event*>(p);
      if (e->len > 0) names.emplace_back(e->name);
      p += sizeof(struct inotify_event) + e->len;
    }
  }
  ::close(watch);
  return names;
}

// Replacing a file, the unnamed file is named on its way only as a later run
// of the same target finds it, so that a run killed before the rename leaves
// that run a file to take over rather than one under a name nobody knows.
TEST(DownloadTemporary, AFileReplacingTheTargetPassesUnderTheNameOfTheTarget) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  WriteFile(target, "old");
  auto unnamed = UnnamedTemporary::create(target, "");
  ASSERT_TRUE(unnamed);
  auto file = unnamed->open();
  ASSERT_TRUE(file);
  ASSERT_EQ(::write(file->fd(), "new", 3), 3);
  ASSERT_TRUE(file->Close(false));
  const auto created =
      namesCreatedDuring(dir.path(), [&] { ASSERT_TRUE(unnamed->placeOnto(TransferSettings{}, Sink{}, target)); });
  EXPECT_EQ(created, std::vector<std::string>{fs::path(temporaryPathOfTarget(target, "")).filename().string()});
  EXPECT_EQ(ReadFile(target), "new");
}

// Under that name the file is still the live run's: another run of the target
// neither empties nor takes it, and gets it once the holder is gone.
TEST(DownloadTemporary, AnUnnamedFileUnderTheTargetsNameIsHeldAgainstOtherRuns) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  const std::string named = temporaryPathOfTarget(target, "");
  auto unnamed = UnnamedTemporary::create(target, "");
  ASSERT_TRUE(unnamed);
  auto file = unnamed->open();
  ASSERT_TRUE(file);
  ASSERT_EQ(::write(file->fd(), "whole", 5), 5);
  ASSERT_TRUE(file->Close(false));
  // Where placeOnto stands between naming the file and the rename.
  auto passing = unnamed->nameAsClaimed(target);
  ASSERT_TRUE(passing);
  ASSERT_EQ(*passing, named);
  {
    auto other = ClaimedTemporary::claim(target, "");
    ASSERT_TRUE(other);
    EXPECT_NE(other->path(), named);
    ASSERT_TRUE(other->open());
    EXPECT_EQ(ReadFile(named), "whole");
    ::unlink(other->path().c_str());
  }
  { auto gone = std::move(*unnamed); }
  auto next = ClaimedTemporary::claim(target, "");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->path(), named);
}

// Where an unnamed file cannot be made or would leave a killed run's file
// behind, the named temporary file is used.
TEST(DownloadTemporary, TheNamedFileIsUsedWhereAnUnnamedOneWouldNotDo) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  EXPECT_FALSE(UnnamedTemporary::create(target, dir / "tmp")) << "a temporary folder is set";
  EXPECT_FALSE(UnnamedTemporary::create(dir / "missing/out.bin", "")) << "the folder is not there yet";
  WriteFile(temporaryPathOfTarget(target, ""), "left by a killed run");
  EXPECT_FALSE(UnnamedTemporary::create(target, "")) << "the claim takes the file over";
  EXPECT_FALSE(UnnamedTemporary::create(target, "", true)) << "nor with the folder to make";
  WriteFile(dir / "file", "x");
  EXPECT_FALSE(UnnamedTemporary::create(dir / "file/sub/out.bin", "", true)) << "a file where a folder would go";
}

// Asked to, the unnamed file makes the target's missing folders first, as the
// named file would have; nothing else appears in them before it is placed.
TEST(DownloadTemporary, AnUnnamedFileMayMakeTheMissingFolder) {
  TempDir dir;
  const std::string target = dir / "a/b/out.bin";
  auto unnamed = UnnamedTemporary::create(target, "", true);
  ASSERT_TRUE(unnamed);
  EXPECT_TRUE(fs::is_directory(dir / "a/b"));
  EXPECT_TRUE(fs::is_empty(dir / "a/b"));
  ASSERT_TRUE(unnamed->placeOnto(TransferSettings{}, Sink{}, target));
  EXPECT_EQ(ReadFile(target), "");
  // No earlier run can have left a file in a folder made here: the next file
  // there goes unnamed without a look at its derived name, and a file put
  // there meanwhile by hand stays as it is.
  const std::string next = dir / "a/b/next.bin";
  WriteFile(temporaryPathOfTarget(next, ""), "put there meanwhile");
  auto second = UnnamedTemporary::create(next, "");
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->placeOnto(TransferSettings{}, Sink{}, next));
  EXPECT_EQ(ReadFile(temporaryPathOfTarget(next, "")), "put there meanwhile");
  // Any other folder is looked at (here one made on the way to a/b).
  WriteFile(temporaryPathOfTarget(dir / "a/other.bin", ""), "left by a killed run");
  EXPECT_FALSE(UnnamedTemporary::create(dir / "a/other.bin", "")) << "the claim takes the file over";
}

}  // namespace
}  // namespace orvex::storagetool::transfer
