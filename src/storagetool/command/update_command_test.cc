#include "storagetool/command/update_command.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace orvex::storagetool::command {
namespace {

namespace fs = std::filesystem;

TEST(UpdateFilePathTest, TheProgramFoundOnThePathWithItsLinksResolved) {
  const fs::path root = fs::path(testing::TempDir()) / "update_paths";
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "opt");
  std::ofstream(root / "opt/orvex") << "program";
  fs::permissions(root / "opt/orvex", fs::perms(0755));
  // What an earlier update set aside does not change which file is the program.
  std::ofstream(root / "opt/.temp_orvex") << "old program";
  fs::create_symlink("../opt/orvex", root / "bin/vlt");
  const char* old = std::getenv("PATH");
  const std::string oldPath = old ? old : "";
  ::setenv("PATH", (root / "bin").c_str(), 1);

  const std::string program = (root / "opt/orvex").string(), setAside = (root / "opt/.temp_orvex").string();
  for (const std::string& invoked : {std::string("vlt"), (root / "bin/vlt").string(), program}) {
    auto paths = getUpdateFilePath(invoked);
    ASSERT_TRUE(paths) << invoked << ": " << paths.error().Error();
    EXPECT_EQ(paths->executable, program) << invoked;
    EXPECT_EQ(paths->setAside, setAside) << invoked;
  }
  auto missing = getUpdateFilePath("nosuch");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Error(), "nosuch: executable file not found in $PATH");
  ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace orvex::storagetool::command
