/*
 * Checks the shared file routines against real files in a temporary folder and compares results,
 * error texts, error tags, file modes and folder contents. The fixture points the process-wide
 * console and input streams at its own string streams, so a test first queues an answer with
 * Input, then calls the routine, then reads what was printed with Take. Write failures are forced
 * through the write seam instead of a real full disk. Language, streams, YesFlag and the seam are
 * global state shared by the tests, which is why TearDown puts the latter three back after a test.
 */
#include "util/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/test_support.h"

namespace orvex::util {
namespace {

namespace fs = std::filesystem;
using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::UmaskGuard;
using testing_support::WriteFile;

// English texts, console captured, flags restored.
class FilesTest : public ::testing::Test {
 protected:
  // Expected texts are written here as English literals and compared whole, so both the language
  // and the absence of colour codes have to be fixed before a test body runs.
  void SetUp() override {
    common::MessageLanguage = "en";
    common::SetConsoleStream(&out_);
    common::SetAnsiColor(false);
  }
  // Runs before the members are destroyed, so the global stream pointers are dropped while out_
  // and in_ still exist. A test that returns early through a failed ASSERT is cleaned up here too.
  void TearDown() override {
    common::SetConsoleStream(nullptr);
    common::SetInputStream(nullptr);
    common::YesFlag = false;
    SetWriteSyscallForTest(nullptr);
  }
  void Input(const std::string& text) {
    // Reading to the end leaves the end-of-file state set, and str() does not reset it; without
    // clear() a second Input in one test would look like end of input at once.
    in_.clear();
    in_.str(text);
    common::SetInputStream(&in_);
  }
  // Hands over the captured output and empties the buffer, so a check sees only what was printed
  // since the previous Take.
  std::string Take() {
    std::string s = out_.str();
    out_.str("");
    return s;
  }
  // Names in the folder other than the ones given (temporary leftovers).
  static std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to be comparable with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::ostringstream out_;
  std::istringstream in_;
  TempDir dir_;
};

// Uses the same category as LastErrno, so the handlers under test get codes of the kind they meet
// in real use.
std::error_code Errno(int e) { return std::error_code(e, std::generic_category()); }

TEST_F(FilesTest, SystemFailuresTranslate) {
  const std::string denied = "Access denied.", fileMissing = "File does not exist.",
                    dirMissing = "File directory does not exist.", full = "Insufficient disk space.";
  // The system's own texts are taken from the error codes, not typed in, so the test does not
  // depend on the wording of the C library.
  const std::string io = Errno(EIO).message(), enoent = Errno(ENOENT).message(), enospc = Errno(ENOSPC).message();
  using Handler = std::string (*)(const std::error_code&);
  struct Case {
    const char* name;
    Handler handler;
    std::string denied, missing, full;
  };
  // Where a handler has no case of its own for a failure, the expected text is the system's. For
  // example, make-dir has no missing-path case, so ENOENT must give the plain system text, while
  // ENOSPC must still give the disk space message.
  const Case cases[] = {
      {"stat", HandleStatErr, denied, fileMissing, enospc},
      {"open-or-write", HandleOpenFileOrWriteFileByNoStatError, denied, dirMissing, full},
      {"write-or-copy", HandleWriteOrCopyToOpenFileByNoStatError, denied, fileMissing, full},
      {"open-or-read", HandleOpenOrReadByNoStatError, denied, fileMissing, enospc},
      {"make-dir", HandleMakeDirError, denied, enoent, full},
      {"read-after-stat", HandleOpenOrReadAfterOsStatErr, denied, enoent, enospc},
      {"remove-after-stat", HandleRemoveAfterOsStatErr, denied, enoent, enospc},
      {"rename", HandleRenameAfterSaveErr, denied, enoent, enospc},
      {"param-file", HandleStatParamFileErr, denied, common::GetMessage("PARAM_FILE_CANNOT_FIND_ERROR"),
       common::GetMessage("PARAM_FILE_CANNOT_FIND_ERROR")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.handler(Errno(EACCES)), c.denied) << c.name;
    EXPECT_EQ(c.handler(Errno(EPERM)), c.denied) << c.name;
    EXPECT_EQ(c.handler(Errno(ENOENT)), c.missing) << c.name;
    EXPECT_EQ(c.handler(Errno(ENOSPC)), c.full) << c.name;
    // The parameter-file handler folds every failure but denied access into one message, so it has
    // no system text to compare for EIO.
    if (c.handler != HandleStatParamFileErr) {
      EXPECT_EQ(c.handler(Errno(EIO)), io) << c.name;
    }
  }
  EXPECT_EQ(common::GetMessage("PARAM_FILE_CANNOT_FIND_ERROR"),
            "Enter the full file path, or move the file to the current directory.");
}

TEST_F(FilesTest, WriteFileAtomicSetsTheModeWhateverTheUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  // The umasks are chosen to cut into the requested mode. With umask 0277 a file created with 0600
  // would end up as 0400, and with 077 a request for 0640 would end up as 0600, so the checks pass
  // only if the mode is set explicitly after creation.
  for (const Case& c : {Case{0, 0600}, Case{077, 0600}, Case{0277, 0600}, Case{0, 0400}, Case{077, 0640}}) {
    UmaskGuard um(c.umask);
    // The name carries both values in decimal (077 and 0600 give f63_384), so each case starts
    // with no file: its first write creates, its second replaces.
    std::string path = dir_ / ("f" + std::to_string(c.umask) + "_" + std::to_string(c.mode));
    ASSERT_TRUE(WriteFileAtomic(path, "one", c.mode)) << c.umask << " " << c.mode;
    EXPECT_EQ(ModeOf(path), c.mode) << c.umask << " " << c.mode;
    // Replacing an existing (even read-only) file works and keeps the mode.
    ASSERT_TRUE(WriteFileAtomic(path, "two", c.mode)) << c.umask << " " << c.mode;
    EXPECT_EQ(ReadFile(path), "two");
    EXPECT_EQ(ModeOf(path), c.mode) << c.umask << " " << c.mode;
  }
}

TEST_F(FilesTest, WriteFileAtomicReplacesTheTargetOfALink) {
  std::string real = dir_ / "real", link = dir_ / "link";
  WriteFile(real, "old");
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteFileAtomic(link, "new"));
  // is_symlink looks at the link itself while reading goes through to the target. Renaming
  // straight onto the link's own name would have turned it into a regular file and left the real
  // one old.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "new");
}

// The kernel's rule for links in sticky folders that everyone may write to,
// applied however it is set on the machine. Giving a link away needs root.
TEST_F(FilesTest, ResolveForWritingFollowsLinksOfSharedFoldersByTheirRule) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  // Must differ from root, the user this test runs as, or the refused cases would count as the
  // user's own links.
  constexpr uid_t kOther = 65533;
  const std::string real = dir_ / "real";
  WriteFile(real, "old");
  fs::create_directory(dir_ / "sub");
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    std::string to, below;  // the link's text, and the rest of the path after it
    bool followed;
  } cases[] = {
      {"another user's", 01777, 0, kOther, real, "", false},
      {"another user's, to a folder on the way", 01777, 0, kOther, dir_ / "sub", "/new", false},
      {"own", 01777, 0, 0, real, "", true},
      {"the folder owner's", 01777, kOther, kOther, real, "", true},
      {"another user's, folder not sticky", 0777, 0, kOther, real, "", true},
      {"another user's, folder not writable by all", 01755, 0, kOther, real, "", true},
      {"relative, own", 01777, 0, 0, "../sub", "/new", true},
  };
  int n = 0;
  // A link is refused only when the folder is both sticky and writable by all, and the link
  // belongs neither to the running user nor to the folder's owner. The followed cases each break
  // one of these conditions: 0777 lacks the sticky bit, 01755 lacks write permission for others.
  for (const Case& c : cases) {
    const std::string folder = dir_ / ("shared" + std::to_string(n++));
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The mode goes on in a separate chmod because mkdir's mode is reduced by the umask, which
    // would usually remove the write permission for others that the case depends on.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
    const std::string link = folder + "/link";
    ASSERT_EQ(::symlink(c.to.c_str(), link.c_str()), 0);
    // lchown changes the link itself; chown would follow it and give away the target instead.
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
    auto got = ResolveForWriting(link + c.below);
    if (c.followed) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().Error();
      // weakly_canonical resolves links without looking at their owners, so it supplies the
      // expected path. In the last case "../sub" counts from the folder holding the link, so
      // shared6/link/new leads to sub/new.
      EXPECT_EQ(*got, fs::weakly_canonical(link + c.below).string()) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.error().Error(), "refusing to follow the symbolic link " + link +
                                         ": it belongs to another user in a sticky folder that everyone may write to")
          << c.name;
      // The writer has to stop at the same refusal, not just the resolver, and must leave the
      // link's target unchanged.
      EXPECT_FALSE(WriteFileAtomic(link + c.below, "new")) << c.name;
      EXPECT_EQ(ReadFile(real), "old") << c.name;
    }
  }
}

TEST_F(FilesTest, ResolveForWritingOfPlainAndLoopingPaths) {
  // Nothing below the temporary folder exists yet, so "." and ".." are worked out on the text
  // alone: a/./b/../c becomes a/c.
  EXPECT_EQ(*ResolveForWriting(dir_ / "a/./b/../c"), dir_.path() + "/a/c") << "missing: cleaned";
  fs::create_symlink("loop", dir_ / "loop");
  // The link names itself, so resolving has to end in an error and not go round forever.
  EXPECT_FALSE(ResolveForWriting(dir_ / "loop"));
  fs::create_symlink(dir_.path(), dir_ / "up");
  // The link points at its own parent, so each "up" leads back to the same folder and only x
  // remains. Passing one link twice is legal and must not be taken for a loop.
  EXPECT_EQ(*ResolveForWriting(dir_ / "up/up/x"), dir_.path() + "/x");
}

// Several files swapped in together: all new, or all as they were.
TEST_F(FilesTest, ExchangeAllSwapsEveryPairOrNone) {
  WriteFile(dir_ / "a", "old a");
  fs::create_directory(dir_ / "d");
  WriteFile(dir_ / "d/x", "old x");
  auto a = WriteTemporaryBeside(dir_ / "a", "new a", 0600);
  ASSERT_TRUE(a);
  // There is no file b yet: staging needs only the folder, and this pair covers a target that is
  // new.
  auto b = WriteTemporaryBeside(dir_ / "b", "new b", 0400);
  ASSERT_TRUE(b);
  EXPECT_EQ(ModeOf(*b), 0400u);
  // Both folders have content. A plain rename cannot replace a folder that is not empty, so this
  // pair depends on the two names being swapped.
  fs::create_directory(dir_ / "d.new");
  WriteFile(dir_ / "d.new/y", "new y");

  // A pair that cannot be swapped undoes those before it.
  EXPECT_FALSE(ExchangeAll({{*a, dir_ / "a"}, {*b, dir_ / "b"}, {dir_ / "missing", dir_ / "d"}}));
  EXPECT_EQ(ReadFile(dir_ / "a"), "old a");
  EXPECT_FALSE(fs::exists(dir_ / "b"));
  EXPECT_EQ(ReadFile(*a), "new a");
  EXPECT_EQ(ReadFile(*b), "new b");

  // The undo returned the new contents to the staged names, which is what lets the same staged
  // paths be used again here.
  ASSERT_TRUE(ExchangeAll({{*a, dir_ / "a"}, {*b, dir_ / "b"}, {dir_ / "d.new", dir_ / "d"}}));
  EXPECT_EQ(ReadFile(dir_ / "a"), "new a");
  EXPECT_EQ(ReadFile(dir_ / "b"), "new b");
  EXPECT_EQ(ReadFile(dir_ / "d/y"), "new y");
  EXPECT_EQ(ReadFile(*a), "old a") << "the old file under the staged name";
  EXPECT_FALSE(fs::exists(*b)) << "no old file: nothing left there";
  EXPECT_EQ(ReadFile(dir_ / "d.new/x"), "old x");
}

// Write seams: a full disk, a write that takes nothing, writes of one byte.
ssize_t NoSpace(int, const void*, size_t) {
  // Reports failure as the system call does, through errno and -1, so the caller can translate the
  // cause.
  errno = ENOSPC;
  return -1;
}
// Zero is not an error to the system and sets no errno, so it needs its own message; a loop that
// simply retried would never end.
ssize_t TakesNothing(int, const void*, size_t) { return 0; }
// Ignores the length and really writes one byte, forcing the caller to advance through the buffer
// by the count returned.
ssize_t OneByte(int fd, const void* b, size_t) { return ::write(fd, b, 1); }

TEST_F(FilesTest, FailedWriteLeavesTheOldFileWhole) {
  struct Case {
    const char* name;
    WriteSyscall seam;
    std::string wantError;
  };
  const Case cases[] = {
      {"disk full", NoSpace, "Insufficient disk space."},
      {"short write", TakesNothing, "Failed to write content to the file."},
  };
  std::string path = dir_ / "config.json";
  for (const Case& c : cases) {
    WriteFile(path, "{\"old\":true}");
    SetWriteSyscallForTest(c.seam);
    auto r = WriteFileAtomic(path, "{\"new\":true}");
    // The seam is removed before the checks so that it affects only the one write under test.
    SetWriteSyscallForTest(nullptr);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), (common::CliErrorType{c.wantError, common::ErrTag::None})) << c.name;
    EXPECT_EQ(ReadFile(path), "{\"old\":true}") << c.name;
    // The list holds the target alone, so the temporary file made beside it must have been deleted
    // on the failure path.
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"config.json"}) << c.name << ": temporary file left";
  }
  // The 21 bytes of text now take 21 calls. TearDown removes this seam.
  SetWriteSyscallForTest(OneByte);
  ASSERT_TRUE(WriteFileAtomic(path, "partial writes add up"));
  EXPECT_EQ(ReadFile(path), "partial writes add up");
}

TEST_F(FilesTest, StaleTemporariesOfOneTargetAreRemoved) {
  const std::string path = dir_ / "config.json";
  WriteFile(path, "{}");
  for (const char* name : {".config.json.tmp-a1B2c3", ".config.json.tmp-zzzzzz", ".other.json.tmp-a1B2c3",
                           ".config.json.tmp-short", ".config.json.tmp-toolong1", "config.json.tmp-a1B2c3"}) {
    WriteFile(dir_ / name, "left by a killed writer");
  }
  // Only a leading dot, this target's name, ".tmp-" and exactly six further characters match.
  // "short" has five and "toolong1" eight, one name belongs to another target and one lacks the
  // dot, so four of the six files stay.
  RemoveStaleTemporaries(path);
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{".config.json.tmp-short", ".config.json.tmp-toolong1",
                                                            ".other.json.tmp-a1B2c3", "config.json",
                                                            "config.json.tmp-a1B2c3"}));
  EXPECT_EQ(ReadFile(path), "{}");
}

TEST_F(FilesTest, WriteFileAtomicIntoAMissingFolder) {
  auto r = WriteFileAtomic(dir_ / "nope/file", "x");
  ASSERT_FALSE(r);
  // The temporary file goes into the target's folder, so a missing folder already fails at its
  // creation and gives the directory text, not the file text.
  EXPECT_EQ(r.error().Error(), "File directory does not exist.");
}

TEST_F(FilesTest, MakeDirIfNotExist) {
  // Under this umask a folder made with 0700 would come out as 0500, so the check holds only if
  // the mode is set explicitly for the parents as well as the last folder.
  UmaskGuard um(0277);
  std::string nested = dir_ / "a/b/c";
  ASSERT_TRUE(MakeDirIfNotExist({nested, dir_ / "a"}));
  for (std::string p : {dir_ / "a", dir_ / "a/b", nested}) EXPECT_EQ(ModeOf(p), 0700u) << p;
  ASSERT_TRUE(MakeDirIfNotExist({nested}));  // already there

  // A path whose look-up fails for another reason than absence is left alone.
  WriteFile(dir_ / "file", "");
  // Looking below a regular file fails with ENOTDIR, which is not counted as absence, so the call
  // succeeds without making anything.
  ASSERT_TRUE(MakeDirIfNotExist({dir_ / "file/sub"}));

  // A dangling link: the path is absent but cannot be made. The first failure
  // ends the walk.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  auto r = MakeDirIfNotExist({dir_ / "dangling/sub", dir_ / "later"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errTag, common::ErrTag::None);
  EXPECT_EQ(r.error().Error(),
            "Create folder " + (dir_ / "dangling/sub") + " failed. Cause: " + Errno(ENOENT).message());
  EXPECT_FALSE(fs::exists(dir_ / "later"));
}

TEST_F(FilesTest, RemoveAndRenameTolerateMissingPaths) {
  // Tracing is switched on so that a reported failure would show in the captured output; the empty
  // Take below then proves that missing paths are passed over silently. TearDown does not reset
  // this flag, so the test does, and the checks in between are EXPECTs that do not return early.
  common::DebugFlag = true;
  RemovePath({dir_ / "missing", dir_ / "also/missing"});
  EXPECT_TRUE(RenamePath(dir_ / "missing", dir_ / "target"));
  EXPECT_FALSE(fs::exists(dir_ / "target"));
  common::DebugFlag = false;
  EXPECT_EQ(Take(), "");

  fs::create_directories(dir_ / "tree/x");
  WriteFile(dir_ / "tree/x/f", "1");
  RemovePath({dir_ / "tree"});
  EXPECT_FALSE(fs::exists(dir_ / "tree"));

  WriteFile(dir_ / "old", "content");
  ASSERT_TRUE(RenamePath(dir_ / "old", dir_ / "new"));
  EXPECT_EQ(ReadFile(dir_ / "new"), "content");

  WriteFile(dir_ / "old", "content");
  // The source exists but the new folder does not. The system reports ENOENT here too, yet this
  // must be an error, unlike a missing source.
  auto r = RenamePath(dir_ / "old", dir_ / "nodir/new");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "Failed to rename file " + (dir_ / "old") + " " + (dir_ / "nodir/new") +
                                   ". Cause: " + Errno(ENOENT).message());
}

TEST_F(FilesTest, IsPathExist) {
  WriteFile(dir_ / "f", "");
  EXPECT_FALSE(IsPathExist({}));
  EXPECT_FALSE(IsPathExist({dir_ / "a", dir_ / "b"}));
  EXPECT_TRUE(IsPathExist({dir_ / "a", dir_ / "f"}));
  EXPECT_TRUE(IsPathExist({dir_ / "f/under-a-file"}));  // look-up fails, not absence
}

TEST_F(FilesTest, CopyFileKeepsTheSourceMode) {
  std::string src = dir_ / "src", dst = dir_ / "dst";
  WriteFile(src, std::string(200000, 'z'));
  ::chmod(src.c_str(), 0640);
  WriteFile(dst, "old");
  ASSERT_TRUE(CopyFile(src, dst));
  // The old destination was shorter and had its own mode; both content and mode must now come from
  // the source.
  EXPECT_EQ(ReadFile(dst), std::string(200000, 'z'));
  EXPECT_EQ(ModeOf(dst), 0640u);
  auto r = CopyFile(dir_ / "missing", dst);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "File does not exist.");
  // A source that cannot be opened must fail before the destination is touched.
  EXPECT_EQ(ReadFile(dst), std::string(200000, 'z'));
}

TEST_F(FilesTest, GetFileDirAndName) {
  auto r = GetFileDirAndName("/a/b/c.txt");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (std::pair<std::string, std::string>{"/a/b", "c.txt"}));
  // A bare name has the folder ".", which must come back as the absolute working folder.
  r = GetFileDirAndName("c.txt");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (std::pair<std::string, std::string>{fs::current_path().string(), "c.txt"}));
}

TEST_F(FilesTest, InputFileChecks) {
  auto sized = [&](const std::string& name, off_t size) {
    std::string p = dir_ / name;
    int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    // ftruncate sets the length without writing data, so files of 20 MiB cost almost nothing.
    // EXPECT is used because ASSERT cannot return from a lambda that yields a value.
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return p;
  };
  const std::string cannotFind = "Enter the full file path, or move the file to the current directory.";
  const std::string upload = common::GetMessageWithOneParam("UPLOAD_FILE_OVERSIZED_ERROR", "Parvex");
  struct Case {
    const char* name;
    std::string path;
    long long cap;
    std::string wantError;  // "" means accepted
  };
  // The caps are inclusive: 5242880 bytes pass as JSON input and 5242881 do not. The 11-byte file
  // against a cap of 10 shows that the JSON text belongs to the 5 MiB cap alone and any other cap
  // gives the upload text.
  const Case cases[] = {
      {"json at cap", sized("at.json", kInputFileMaxSize), kInputFileMaxSize, ""},
      {"json one over", sized("over.json", kInputFileMaxSize + 1), kInputFileMaxSize, "File size exceeds 5 MB."},
      {"upload at cap", sized("at.bin", kUploadFileMaxSize), kUploadFileMaxSize, ""},
      {"upload over", sized("over.bin", kUploadFileMaxSize + 1), kUploadFileMaxSize, upload},
      {"other cap", sized("small", 11), 10, upload},
      {"folder", dir_.path(), kInputFileMaxSize, cannotFind},
      {"missing", dir_ / "missing.json", kInputFileMaxSize, cannotFind},
  };
  for (const Case& c : cases) {
    auto r = CheckInputFileSize(c.path, c.cap);
    if (c.wantError.empty()) {
      ASSERT_TRUE(r) << c.name;
      EXPECT_EQ(*r, c.path) << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error(), (common::CliErrorType{c.wantError, common::ErrTag::Use})) << c.name;
    }
  }
  // Makes sure the message really takes up the product name; otherwise the comparisons above would
  // pass with a text that lacks it.
  EXPECT_TRUE(upload.find("Parvex") != std::string::npos) << upload;

  // A relative path comes back absolute.
  std::string cwd = fs::current_path();
  fs::current_path(dir_.path());
  auto rel = CheckInputFileSize("small", 20);
  // The working folder belongs to the whole process, so it is put back before the ASSERT, which
  // could leave the test early.
  fs::current_path(cwd);
  ASSERT_TRUE(rel);
  EXPECT_EQ(*rel, dir_ / "small");

  // One byte is far below the cap, so only the extension can cause the refusal, and the upper case
  // shows that case is ignored.
  auto blocked = CheckInputFileExtAndSize(sized("run.SH", 1), kUploadFileMaxSize);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), (common::CliErrorType{"Unsupported file type.", common::ErrTag::Use}));
}

TEST(UploadExtensionTest, BlockedExtensions) {
  struct Case {
    const char* path;
    bool blocked;
  };
  // Only what follows the last dot of the last path component counts, and it must match whole:
  // x.tar.sh is blocked, while script.shx and dir.sh/file are not. Both slash kinds separate
  // components.
  const Case cases[] = {
      {"setup.EXE", true},      {"a/b/page.Aspx", true}, {"x.tar.sh", true},  {"C:\\in\\cert.cer", true},
      {"noext", false},         {"script.shx", false},   {"page.asp1", false}, {"dir.sh/file", false},
      {"dir.exe\\file", false}, {"file.", false},        {"a.json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBlackUploadFileExt(c.path), c.blocked) << c.path;
}

TEST_F(FilesTest, ReadUserConfirm) {
  struct Case {
    const char* input;
    bool yes;
  };
  const Case cases[] = {
      {"y\n", true}, {"Y   \n", true}, {"  y\r\n", true}, {"y", true},
      {"yes\n", false}, {"n\n", false}, {"\n", false}, {"yy\n", false},
  };
  for (const Case& c : cases) {
    Input(c.input);
    auto r = ReadUserConfirm();
    ASSERT_TRUE(r) << c.input;
    EXPECT_EQ(*r, c.yes) << c.input;
  }
  // End of input is an error and not a "no", so a caller can tell a refusal from having no one to
  // ask.
  Input("");
  auto eof = ReadUserConfirm();
  ASSERT_FALSE(eof);
  EXPECT_EQ(eof.error(), (common::CliErrorType{"Invalid character.", common::ErrTag::Use}));

  // Each answer takes one line; the next question reads the next one.
  Input("y\nn\n");
  // The fallback passed to value_or is the opposite of the expected answer, so a read error fails
  // the check instead of passing as an answer.
  EXPECT_EQ(ReadUserConfirm().value_or(false), true);
  EXPECT_EQ(ReadUserConfirm().value_or(true), false);

  // -y is not looked at here.
  common::YesFlag = true;
  Input("n\n");
  EXPECT_EQ(ReadUserConfirm().value_or(true), false);
  EXPECT_TRUE(common::YesFlag);
}

TEST_F(FilesTest, YesFlagAnswersOneConfirmation) {
  common::YesFlag = true;
  Input("n\n");
  // The queued "n" must stay unread here. The second call, with the flag used up, then reads it
  // and gives false.
  EXPECT_EQ(ConfirmOrUseYesFlag().value_or(false), true);
  EXPECT_FALSE(common::YesFlag);
  EXPECT_EQ(ConfirmOrUseYesFlag().value_or(true), false);
}

TEST_F(FilesTest, EndOfInputIsAFailureOfItsOwnKind) {
  Input("");
  auto r = ReadPlainTextInput();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (common::CliErrorType{"EOF", common::ErrTag::None, common::ErrKind::InputEnded}));
  // An answer that reads "EOF" is an answer.
  Input("EOF\n");
  EXPECT_EQ(ReadPlainTextInput().value_or(""), "EOF");
}

TEST_F(FilesTest, LongAnswerLineIsCut) {
  Input(std::string(20000, 'a') + "\nnext\n");
  auto r = ReadPlainTextInput();
  ASSERT_TRUE(r);
  // The first 16384 characters are kept and the other 3616 of the line are discarded, so the next
  // read starts at "next" and not in the middle of the long line.
  EXPECT_EQ(r->size(), 16384u);
  EXPECT_EQ(ReadPlainTextInput().value_or(""), "next");
}

TEST_F(FilesTest, DownloadAsksBeforeOverwritingUnlessYes) {
  std::string target = dir_ / "report.csv";
  const std::string question = common::GetMessageWithTwoParam("FILE_DOWNLOAD_INTERACTIVE_TIPS", dir_.path(), "report.csv");
  const std::string saved = common::GetMessageWithOneParam("RESPONSE_FILE_DOWNLOAD_SUCCESS_TIPS", target) + "\n";

  std::istringstream first("v1");
  // The target does not exist yet, so no question is asked and no input needs to be queued.
  ASSERT_TRUE(DownloadRspFileToLocal(target, first));
  EXPECT_EQ(ReadFile(target), "v1");
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(Take(), saved);

  // -y overwrites without a question and is used up...
  common::YesFlag = true;
  std::istringstream second("v2");
  ASSERT_TRUE(DownloadRspFileToLocal(target, second));
  EXPECT_EQ(ReadFile(target), "v2");
  EXPECT_FALSE(common::YesFlag);
  EXPECT_EQ(Take(), saved);

  // ...so the next download in the run asks again.
  Input("n\n");
  std::istringstream third("v3");
  ASSERT_TRUE(DownloadRspFileToLocal(target, third));
  EXPECT_EQ(ReadFile(target), "v2");
  EXPECT_EQ(Take(), question + "Download canceled.\n");

  Input("y\n");
  std::istringstream fourth("v4");
  ASSERT_TRUE(DownloadRspFileToLocal(target, fourth));
  EXPECT_EQ(ReadFile(target), "v4");
  EXPECT_EQ(Take(), question + saved);

  // With no answer available the download must fail instead of counting as a cancellation, which
  // would have succeeded.
  Input("");
  std::istringstream fifth("v5");
  auto r = DownloadRspFileToLocal(target, fifth);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errTag, common::ErrTag::Use);

  std::istringstream sixth("v6");
  auto bad = DownloadRspFileToLocal(dir_ / "nodir/file", sixth);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().errTag, common::ErrTag::Use);
  // The second "file" in the text is the name of the target.
  EXPECT_NE(bad.error().Error().find("Download file file failed."), std::string::npos) << bad.error().Error();
}

TEST_F(FilesTest, DownloadPathCarriesATimeStamp) {
  auto p = GetDownloadPath(dir_.path(), "skeleton", ".json");
  ASSERT_TRUE(p);
  // The time stamp is four digits for the year and two each for month, day, hour, minute and
  // second, 14 in all.
  EXPECT_TRUE(std::regex_match(*p, std::regex(dir_.path() + "/skeleton-\\d{14}\\.json"))) << *p;
  // The stamped path does not exist, so no overwrite question may appear.
  EXPECT_EQ(Take(), "");

  std::string cwd = fs::current_path();
  fs::current_path(dir_.path());
  auto here = GetDownloadPath("", "b", ".txt");
  fs::current_path(cwd);
  ASSERT_TRUE(here);
  // An empty folder must yield a path under the working folder as it was during the call, which is
  // why the result can be checked after switching back.
  EXPECT_EQ(fs::path(*here).parent_path().string(), dir_.path());
}

}  // namespace
}  // namespace orvex::util
