/*
 * Runs the path lookup and the update against real files in a temporary directory, with a table of
 * canned replies in place of the network. The fixture writes an old executable before each test,
 * and Update runs updateVersion for version 9.9.9 and keeps what was printed. The tests then look
 * at the file contents, the mode, the output and the number of requests, covering success, refused
 * downloads and retries.
 */
#include "storagetool/framework/update_command.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/digests.h"
#include "storagetool/framework/run_context_test_support.h"
#include "util/hex.h"

namespace orvex::storagetool::framework {
namespace {

namespace fs = std::filesystem;

TEST(UpdateFilePathTest, TheProgramFoundOnThePathWithItsLinksResolved) {
  testing_support::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "bin");
  fs::create_directories(root / "opt");
  std::ofstream(root / "opt/orvex") << "program";
  fs::permissions(root / "opt/orvex", fs::perms(0755));
  // What an earlier update set aside does not change which file is the program.
  std::ofstream(root / "opt/.temp_orvex") << "old program";
  // The link's target is relative to the directory of the link, so bin/vlt leads to opt/orvex.
  fs::create_symlink("../opt/orvex", root / "bin/vlt");
  // PATH holds only bin, so the bare word "vlt" can be found only through the link.
  testing_support::EnvGuard path("PATH", (root / "bin").c_str());

  const std::string program = (root / "opt/orvex").string(), setAside = (root / "opt/.temp_orvex").string();
  // A bare word, the path of the link and the path of the file must all lead to the same pair,
  // named after the link's target: ".temp_orvex" and not ".temp_vlt".
  for (const std::string& invoked : {std::string("vlt"), (root / "bin/vlt").string(), program}) {
    auto paths = getUpdateFilePath(invoked);
    ASSERT_TRUE(paths) << invoked << ": " << paths.error().Error();
    EXPECT_EQ(paths->executable, program) << invoked;
    EXPECT_EQ(paths->setAside, setAside) << invoked;
  }
  auto missing = getUpdateFilePath("nosuch");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Error(), "nosuch: executable file not found in $PATH");
}

// A file that cannot be opened reads as empty text, so comparing with expected contents also fails
// when the file is missing.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A release site from a table of answers; every address asked is counted.
struct FakeSite {
  std::map<std::string, HttpBody> answers;
  std::map<std::string, int> asked;
  ReleaseSite site() {
    // The function holds a pointer to this object, so the FakeSite must outlive the ReleaseSite
    // made from it. A request is counted before the lookup, so refused ones count too.
    return {"https://releases.test/", [this](const std::string& address) -> common::Result<HttpBody> {
              ++asked[address];
              auto it = answers.find(address);
              if (it == answers.end()) return common::Fail(common::CliErrorType{"connection refused"});
              return it->second;
            }};
  }
};

class UpdateVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path();
    std::ofstream(root_ / "vltutil") << "old program";
    // A mode unlike the common 0755 and 0644 makes it visible that the update carries over the old
    // file's mode and not a default.
    fs::permissions(root_ / "vltutil", fs::perms(0751));
    paths_ = {(root_ / "vltutil").string(), (root_ / ".temp_vltutil").string()};
  }
  common::Result<> Update(FakeSite& fake, int retryTime) {
    // A new console for each call, so `out_` holds the output of the latest update only.
    fakes::FakeConsole console;
    auto r = updateVersion(paths_, "9.9.9", retryTime, fake.site(), console);
    out_ = console.out;
    return r;
  }

  testing_support::TempDir dir_;
  fs::path root_;
  UpdatePaths paths_;
  std::string out_;
};

constexpr const char* kBinary = "https://releases.test/9.9.9/vltutil";
constexpr const char* kDigest = "https://releases.test/9.9.9/vltutil.sha256";

TEST_F(UpdateVersionTest, AVerifiedDownloadTakesThePlaceOfTheExecutable) {
  FakeSite fake;
  fake.answers[kBinary] = {200, "new program"};
  // The digest is followed by two spaces and a file name, the layout sha256sum prints; only the
  // first word may take part in the comparison.
  fake.answers[kDigest] = {200, util::HexEncode(assist::Digest::Sha256Of("new program")) + "  vltutil\n"};
  ASSERT_TRUE(Update(fake, 3));
  EXPECT_EQ(ReadAll(paths_.executable), "new program");
  // A finished update leaves the old program aside; deleting it is the work of
  // removeTempUpdateFile.
  EXPECT_EQ(ReadAll(paths_.setAside), "old program");
  struct stat st {};
  ASSERT_EQ(::stat(paths_.executable.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u) << "the executable keeps its mode";
  EXPECT_EQ(out_, "Update Success!\nPlease restart vltutil by yourself\n");
}

// The wrong digest has the 64 characters of a real SHA-256 in hexadecimal, so it is refused by its
// value and not its length. The 404 case expects the reply's body as the error text.
TEST_F(UpdateVersionTest, AFailedOrForgedDownloadChangesNothing) {
  const struct {
    const char* name;
    std::map<std::string, HttpBody> answers;
    std::string error;
  } cases[] = {
      {"digest differs", {{kBinary, {200, "evil"}}, {kDigest, {200, std::string(64, 'a')}}},
       "the downloaded executable of version 9.9.9 does not match its published digest"},
      {"no digest published", {{kBinary, {200, "new program"}}}, "connection refused"},
      {"site answers 404", {{kBinary, {404, "no such release"}}}, "no such release"},
  };
  for (const auto& c : cases) {
    FakeSite fake;
    fake.answers = c.answers;
    auto r = Update(fake, 0);
    ASSERT_FALSE(r) << c.name;
    // The failure carries its line for the run loop; nothing printed here.
    EXPECT_EQ(r.error().Error(), "Error: " + c.error) << c.name;
    EXPECT_EQ(r.error().kind, common::ErrKind::Failed) << c.name;
    EXPECT_EQ(out_, "") << c.name;
    EXPECT_EQ(ReadAll(paths_.executable), "old program") << c.name;
    // No set-aside file means that the update stopped before its first rename.
    EXPECT_FALSE(fs::exists(paths_.setAside)) << c.name;
  }
}

TEST_F(UpdateVersionTest, RetryTimesCountFurtherAttemptsOfEachDownload) {
  const struct {
    int retryTime, attempts;
  } cases[] = {{0, 1}, {5, 6}, {-2, 1}, {3, 4}};
  for (const auto& c : cases) {
    // The table of answers is empty, so every attempt fails and the binary is asked for
    // `retryTime` + 1 times, with -2 counting as 0.
    FakeSite fake;
    ASSERT_FALSE(Update(fake, c.retryTime));
    EXPECT_EQ(fake.asked[kBinary], c.attempts) << c.retryTime;
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
