/*
 * Runs the installer and its file helpers on real files in a temporary folder and compares the
 * result byte for byte. The fixture writes a start-up file, the test calls the code, and Read and
 * Names then show what is left on disk. Most cases turn on line ends: which newline belongs to the
 * completion line and which to the user. The last test also points HOME at the folder for its run.
 */
#include "cli/auto_complete.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/test_support.h"

namespace orvex::cli {
namespace {

namespace fs = std::filesystem;

class AutoCompleteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path();
  }
  std::string Write(const std::string& name, const std::string& text) {
    // Binary mode keeps CRLF and a missing final line end as given. The unnamed stream closes at
    // the end of the statement, so the text is on disk before the path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to compare with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }
  testing_support::TempDir tmp_;
  fs::path dir_;
};

TEST_F(AutoCompleteFileTest, OnThenOffRestoresTheFileByteForByte) {
  const std::string original = "export A=1\n\nalias x=y";  // no final line end
  const std::string path = Write(".bashrc", original);
  bashInstaller installer(path);
  ASSERT_TRUE(installer.InstallCompletion("orvex", "/opt/bin/orvex"));
  // The leading newline only ends "alias x=y" here, so no empty line appears between it and the
  // completion line.
  EXPECT_EQ(Read(".bashrc"), original + "\ncomplete -C /opt/bin/orvex orvex\n");
  // A second install finds its line already there and must fail with a Use error instead of adding
  // a duplicate.
  auto again = installer.InstallCompletion("orvex", "/opt/bin/orvex");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().errTag, common::ErrTag::Use);
  ASSERT_TRUE(installer.UninstallCompletion("orvex", "/opt/bin/orvex"));
  // The line end "on" gave the last line goes again with the completion line.
  EXPECT_EQ(Read(".bashrc"), original);
  // The backup and the temporary copy must be gone after a successful removal.
  EXPECT_EQ(Names(), std::vector<std::string>{".bashrc"});
  auto unset = installer.UninstallCompletion("orvex", "/opt/bin/orvex");
  ASSERT_FALSE(unset);
  EXPECT_EQ(unset.error().errTag, common::ErrTag::Use);
}

TEST_F(AutoCompleteFileTest, OffRemovesOnlyWhatOnWrote) {
  const std::string line = "complete -C /p orvex";
  // The newline in front goes with the line, except where it still has to separate user lines:
  // "a\n" + line + "\nb\n" must give "a\nb\n", not "ab\n". Of several empty lines exactly one is
  // taken, so four newlines after "a" become three.
  struct Case {
    const char* name;
    std::string before, after;
  } cases[] = {
      {"after an empty file", "\n" + line + "\n", ""},
      {"after a last line without line end", "a\n" + line + "\n", "a"},
      {"after a last line with line end", "a\n\n" + line + "\n", "a\n"},
      {"user's lines after it", "a\n\n" + line + "\nb\n", "a\nb\n"},
      {"user's last line after it has no line end", "a\n\n" + line + "\nb", "a\nb"},
      {"no empty line in front, lines after it", "a\n" + line + "\nb\n", "a\nb\n"},
      {"empty lines of the user's kept", "\n\na\n\n\n\n" + line + "\n", "\n\na\n\n\n"},
  };
  for (const auto& c : cases) {
    const std::string path = Write(".bashrc", c.before);
    ASSERT_TRUE(removeContentFromFile(path, line)) << c.name;
    EXPECT_EQ(Read(".bashrc"), c.after) << c.name;
  }
}

TEST_F(AutoCompleteFileTest, UsersOwnBackupFilesAreLeftAlone) {
  const std::string path = Write(".bashrc", "a\n\ncomplete -C /p orvex\nb\n");
  Write(".bashrc.bck", "my own backup");
  Write(".bashrc_temp.bck", "my temp");
  ASSERT_TRUE(removeContentFromFile(path, "complete -C /p orvex"));
  EXPECT_EQ(Read(".bashrc"), "a\nb\n");
  EXPECT_EQ(Read(".bashrc.bck"), "my own backup");
  EXPECT_EQ(Read(".bashrc_temp.bck"), "my temp");
  EXPECT_EQ(Names(), (std::vector<std::string>{".bashrc", ".bashrc.bck", ".bashrc_temp.bck"}));
}

TEST_F(AutoCompleteFileTest, CrLfLinesAreFoundAndWrittenBackWithLf) {
  // The match ignores the CR, but the rewrite changes the ends of the user's own lines "a" and "b"
  // to LF as well.
  const std::string path = Write(".bashrc", "a\r\ncomplete -C /p orvex\r\nb\r\n");
  EXPECT_TRUE(lineInFile(path, "complete -C /p orvex"));
  ASSERT_TRUE(removeContentFromFile(path, "complete -C /p orvex"));
  EXPECT_EQ(Read(".bashrc"), "a\nb\n");
}

TEST_F(AutoCompleteFileTest, TemporaryCopyIsPrivate) {
  const std::string path = Write(".bashrc", "x\n");
  // The copy is made even when the line to leave out does not occur.
  auto temp = removeContentToTempFile(path, "nothing");
  ASSERT_TRUE(temp);
  struct stat st {};
  ASSERT_EQ(::stat(temp->c_str(), &st), 0);
  // The mask drops the file type bits, leaving only the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AutoCompleteLine, ProgramPathStaysOneShellWord) {
  EXPECT_EQ(bashInstaller::cmd("orvex", "/opt/bin/orvex"), "complete -C /opt/bin/orvex orvex");
  EXPECT_EQ(bashInstaller::cmd("orvex", "/opt/my tools/orvex"), "complete -C '/opt/my tools/orvex' orvex");
  EXPECT_EQ(bashInstaller::cmd("orvex", "/x/$(rm -rf ~)/orvex"), "complete -C '/x/$(rm -rf ~)/orvex' orvex");
  // A single quote cannot be escaped inside single quotes, so the word is closed, \' is added and
  // the word is opened again.
  EXPECT_EQ(bashInstaller::cmd("orvex", "/x/it's/orvex"), "complete -C '/x/it'\\''s/orvex' orvex");
}

TEST_F(AutoCompleteFileTest, PathCheckRefusesEscapes) {
  // .bashrc was never written here: checkFilePath judges only the path, while
  // checkAutoCompleteFilePath also needs the file to exist.
  EXPECT_TRUE(checkFilePath(dir_.string(), ".bashrc"));
  EXPECT_FALSE(checkFilePath(dir_.string(), "../outside"));
  EXPECT_EQ(checkAutoCompleteFilePath(dir_.string(), ".missing"), "");
}

TEST_F(AutoCompleteFileTest, FirstExistingStartupFileIsChosen) {
  const char* saved = std::getenv("HOME");
  setenv("HOME", dir_.c_str(), 1);
  Write(".profile", "p\n");
  auto installers = getInstallers();
  ASSERT_TRUE(installers);
  ASSERT_EQ(installers->list.size(), 1u);
  EXPECT_EQ(static_cast<bashInstaller&>(*installers->list[0]).shellPath, (dir_ / ".profile").string());
  // With both files present .bashrc wins over .profile.
  Write(".bashrc", "b\n");
  installers = getInstallers();
  EXPECT_EQ(static_cast<bashInstaller&>(*installers->list[0]).shellPath, (dir_ / ".bashrc").string());
  if (saved) setenv("HOME", saved, 1);
}

}  // namespace
}  // namespace orvex::cli
