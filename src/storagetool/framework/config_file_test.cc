#include "storagetool/framework/config_file.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/credentials.h"
#include "storagetool/encrypt/credential_cipher.h"
#include "util/files.h"

namespace orvex::storagetool::framework {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config() = ConfigState{};
    Config().configFileUrl = dir_ / "vlt.cfg";
  }
  std::string Path() const { return dir_ / "vlt.cfg"; }

  TempDir dir_;
  testing_support::EnvGuard home_{"HOME", dir_.path().c_str()};
};

TEST_F(ConfigFileTest, FreshStartWritesEveryKeyInOrder) {
  ASSERT_TRUE(InitConfigFile(GetDefaultConfig(), true));
  EXPECT_TRUE(Config().configFileAbsent);
  const std::string text = ReadFile(Path());
  std::string expected;
  for (const std::string& k : WriteOrder()) expected += k + "=" + GetDefaultConfig().at(k) + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(testing_support::ModeOf(Path()), 0600u);
}

TEST_F(ConfigFileTest, CompletionKeepsTheUsersLinesAndAppendsOnlyWhatIsMissing) {
  std::string text = "# my settings\n\n";
  for (const std::string& k : WriteOrder()) {
    if (k != "loggerTimeLoc") text += "  " + k + " =  custom \n";
  }
  WriteFile(Path(), text);
  ASSERT_TRUE(InitConfigFile(GetDefaultConfig(), true));
  EXPECT_EQ(ReadFile(Path()), text + "loggerTimeLoc=UTC,0\n");
  // Complete now: not rewritten even though every value differs.
  ASSERT_TRUE(InitConfigFile(GetDefaultConfig(), true));
  EXPECT_EQ(ReadFile(Path()), text + "loggerTimeLoc=UTC,0\n");
}

TEST_F(ConfigFileTest, TheWrittenValueIsTheOneReadingTakes) {
  WriteFile(Path(), "token=first\nendpoint=e\ntoken=second\n");
  ASSERT_TRUE(InitConfigFile({{"token", "new"}}, false));
  EXPECT_EQ(ReadFile(Path()), "token=first\nendpoint=e\ntoken=new\n");
  auto config = readConfigFile();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->at("token"), "new");
}

TEST_F(ConfigFileTest, NotWellFormedFilesAreRefusedAndLeftAlone) {
  for (const char* bad : {"endpoint=x\n=value\n", "endpoint=x\njustakey\n", "\x01\x02garbage\xff\n"}) {
    WriteFile(Path(), bad);
    auto r = readConfigFile();
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().Error(), "Configuration file [" + Path() + "] is not well-formed");
    EXPECT_FALSE(InitConfigFile({{"token", "t"}}, false)) << bad;
    EXPECT_EQ(ReadFile(Path()), bad);
  }
}

TEST_F(ConfigFileTest, MissingKeysTakeTheirDefaults) {
  WriteFile(Path(), "endpoint=http://h\n# ak and sk come later\n");
  auto config = readConfigFile();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->at("endpoint"), "http://h");
  EXPECT_EQ(config->at("defaultJobs"), "5");
  EXPECT_EQ(config->at("ak"), kAkPlaceholder);
}

TEST_F(ConfigFileTest, HandTypedCredentialsAreUsedAndEncryptedInTheFile) {
  WriteFile(Path(), "# keep me\nak  =  AKPLAIN\nsk=" + std::string(kSkPlaceholder) + "\nendpoint=http://h\n");
  auto config = readConfigFile();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->at("ak"), "AKPLAIN");
  EXPECT_EQ(config->at("sk"), kSkPlaceholder);
  const std::string text = ReadFile(Path());
  EXPECT_TRUE(text.starts_with("# keep me\nak=")) << text;
  EXPECT_EQ(text.find("AKPLAIN"), std::string::npos);
  EXPECT_NE(text.find("sk=" + std::string(kSkPlaceholder)), std::string::npos) << "placeholders stay";
  // Read again: the cipher text now decrypts to the same value.
  auto again = readConfigFile();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->at("ak"), "AKPLAIN");
  EXPECT_EQ(ReadFile(Path()), text);
}

TEST_F(ConfigFileTest, UnreadableKeyFilesChangeNothing) {
  WriteFile(Path(), "ak=PLAIN\n");
  ASSERT_TRUE(readConfigFile());
  const std::string encrypted = ReadFile(Path());
  const std::string iv = dir_ / ".vltutilAppData/.vltutiltempiv_ak_vlt.cfg";
  ASSERT_EQ(::unlink(iv.c_str()), 0);
  ASSERT_EQ(::mkdir(iv.c_str(), 0700), 0);  // there, but not readable as a file
  EXPECT_FALSE(readConfigFile());
  EXPECT_EQ(ReadFile(Path()), encrypted) << "the stored credential is not replaced";
}

// The config command's change: both keys encrypted, then written.
common::Result<> SetPair(const std::string& ak, const std::string& sk) {
  return WithConfigWriteLock([&]() -> common::Result<> {
    ConfigMap keys;
    if (auto r = doEncrypt("", *getEncryptComponentPath(), ak, sk, "n/a", keys); !r) return r;
    return InitConfigFile(keys, false);
  });
}

std::pair<std::string, std::string> ReadPair() {
  auto config = readConfigFile();
  if (!config) return {"error", config.error().Error()};
  return {config->at("ak"), config->at("sk")};
}

TEST_F(ConfigFileTest, AStoredCredentialThatDoesNotDecryptIsRefusedAndKept) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> spoil;
  } cases[] = {
      {"cipher text changed", [](const std::string& path) {
         // The blocks carry no checksum: a changed text fails only by its
         // padding, so take the first change that does.
         std::string text = ReadFile(path);
         const size_t at = text.find("ak=") + 3, end = text.find('\n', at);
         const std::string stored = text.substr(at, end - at);
         for (size_t i = 0; i < stored.size(); ++i) {
           std::string spoiled = stored;
           spoiled[i] = spoiled[i] == 'A' ? 'B' : 'A';
           if (encrypt::DecryptWithAES(spoiled, "ak", *getEncryptComponentPath())) continue;
           text.replace(at, stored.size(), spoiled);
           break;
         }
         ASSERT_NE(text.substr(at, end - at), stored);
         WriteFile(path, text);
       }},
      {"key files gone", [this](const std::string&) { std::filesystem::remove_all(dir_ / ".vltutilAppData"); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetPair("AKPAIR", "SKPAIR")) << c.name;
    c.spoil(Path());
    const std::string text = ReadFile(Path());
    const std::string stored = text.substr(text.find("ak=") + 3, text.find('\n', text.find("ak=")) - text.find("ak=") - 3);
    auto config = readConfigFile();
    ASSERT_FALSE(config) << c.name;
    EXPECT_TRUE(config.error().Error().starts_with("The stored value of [ak] in the configuration file [" + Path() +
                                                   "] cannot be decrypted, "))
        << c.name << ": " << config.error().Error();
    EXPECT_TRUE(config.error().Error().ends_with("; set it again with the config command")) << c.name;
    EXPECT_EQ(config.error().Error().find(stored), std::string::npos) << c.name;
    EXPECT_EQ(ReadFile(Path()), text) << c.name << ": nothing is written back";

    // The config command reads on and replaces it.
    auto forConfig = readConfigFile(false);
    ASSERT_TRUE(forConfig) << c.name;
    EXPECT_EQ(forConfig->at("ak"), "") << c.name;
    EXPECT_EQ(ReadFile(Path()), text) << c.name;
    ASSERT_TRUE(SetPair("AKFIXED", "SKFIXED")) << c.name;
    EXPECT_EQ(ReadPair(), (std::pair<std::string, std::string>{"AKFIXED", "SKFIXED"})) << c.name;
  }
}

// Counts the writes of the child; at the chosen one it ends as a kill would.
int writesBeforeKill = 0;
ssize_t KilledAtWrite(int fd, const void* bytes, size_t n) {
  if (--writesBeforeKill == 0) ::_exit(0);
  return ::write(fd, bytes, n);
}

TEST_F(ConfigFileTest, AKilledCredentialChangeLeavesTheOldOrTheNewPairWhole) {
  ASSERT_TRUE(InitConfigFile(GetDefaultConfig(), true));
  ASSERT_TRUE(SetPair("AK0", "SK0"));
  std::pair<std::string, std::string> now{"AK0", "SK0"};
  bool finished = false;
  for (int killAt = 1; !finished; ++killAt) {
    ASSERT_LT(killAt, 100) << "the change never finished";
    const std::pair<std::string, std::string> next{"AK" + std::to_string(killAt), "SK" + std::to_string(killAt)};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      writesBeforeKill = killAt;
      util::SetWriteSyscallForTest(KilledAtWrite);
      ::_exit(SetPair(next.first, next.second) ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "killed at write " << killAt;
    finished = WEXITSTATUS(status) == 1;
    const auto read = ReadPair();
    EXPECT_TRUE(read == now || read == next) << "killed at write " << killAt << ": " << read.first << " / " << read.second;
    if (finished) {
      EXPECT_EQ(read, next);
    }
    now = read;
  }
  // The next change clears what the killed ones left.
  ASSERT_TRUE(SetPair("AKLAST", "SKLAST"));
  EXPECT_EQ(ReadPair(), (std::pair<std::string, std::string>{"AKLAST", "SKLAST"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / ".vltutilAppData/pending"));
  for (const auto& e : std::filesystem::directory_iterator(dir_ / ".vltutilAppData")) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

TEST_F(ConfigFileTest, ALinkedConfigurationIsWrittenThroughToItsTarget) {
  WriteFile(dir_ / "real.cfg", "token=old\n");
  ASSERT_EQ(::symlink((dir_ / "real.cfg").c_str(), Path().c_str()), 0);
  ASSERT_TRUE(InitConfigFile({{"token", "new"}}, false));
  struct stat st {};
  ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir_ / "real.cfg"), "token=new\n");
}

TEST_F(ConfigFileTest, AFullDiskLeavesTheOldFileWhole) {
  WriteFile(Path(), "token=old\nendpoint=http://h\n");
  util::SetWriteSyscallForTest([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  auto r = InitConfigFile({{"token", "new"}}, false);
  util::SetWriteSyscallForTest(nullptr);
  EXPECT_FALSE(r);
  EXPECT_EQ(ReadFile(Path()), "token=old\nendpoint=http://h\n");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    entries += e.path() != Path() && e.path() != Path() + ".lock";
  }
  EXPECT_EQ(entries, 0) << "no temporary file is left behind";
}

TEST_F(ConfigFileTest, BufferSizes) {
  Config().configMap = {};
  EXPECT_EQ(getReadBufferIoSize(100), 8192);
  EXPECT_EQ(getWriteBufferIoSize(), 65536);
  Config().configMap = {{"readBufferIoSize", "1KB"}, {"writeBufferIoSize", "-3"}};
  EXPECT_EQ(getReadBufferIoSize(1048576), 4096);
  EXPECT_EQ(getReadBufferIoSize(100), 100);
  EXPECT_EQ(getWriteBufferIoSize(), -3);
}

TEST_F(ConfigFileTest, FolderAndKeyOwner) {
  Config().configFileUrl = dir_.path();
  EXPECT_EQ(InitConfigFile({}, true).error().Error(),
            "Error: The specified configuration file url [" + dir_.path() + "] is a folder, not a file");
  Config().configFileUrl = dir_ / ".vltutilconfig";
  EXPECT_EQ(getEncryptComponentPath()->file, "") << "the default configuration keeps the shared key names";
  Config().configFileUrl = dir_ / "other.cfg";
  EXPECT_EQ(getEncryptComponentPath()->file, "other.cfg");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::create_directories(dir_ / "work");
  std::filesystem::current_path(dir_ / "work");
  Config().configFileUrl = "relative.cfg";
  auto owner = getEncryptComponentPath();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(owner->folder, dir_ / "work") << "beside the file, not in the home folder";
}

}  // namespace
}  // namespace orvex::storagetool::framework
