// Test support (included by *_test.cc only): a fresh client folder per test,
// console output captured and console input fed from a string.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/param_model.h"
#include "common/run_flags.h"
#include "config/param_tables.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config::testing {

// Typed-in parameters from name/value pairs.
inline common::InputParams Params(std::initializer_list<std::pair<const char*, const char*>> kv) {
  common::InputParams m;
  for (auto& [k, v] : kv) m[k] = common::MakeInputParam(v);
  return m;
}

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvex_config_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << tmpl;
    home_ = tmpl;
    setenv("HOME", home_.c_str(), 1);
    unsetenv("STACK");
    ASSERT_TRUE(util::SetCliNameAndDefaultPath()) << "paths";
    common::SetConsoleStream(&out_);
    common::SetInputStream(&in_);
    common::SetAnsiColor(false);
    common::MessageLanguage = "en";
    common::WarnMode = true;
    common::YesFlag = false;
    common::InteractiveFlag = false;
  }
  void TearDown() override {
    common::SetConsoleStream(nullptr);
    common::SetInputStream(nullptr);
    SetStationForTest("");
    util::ResetCliLogger();  // its log file was in this home: a later test would make it again
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // Answers for the prompts of the run, one per line.
  void Input(const std::string& text) {
    in_.clear();
    in_.str(text);
  }
  std::string Output() const { return out_.str(); }
  void ClearOutput() { out_.str(""); }

  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored_);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
  }
  static unsigned Mode(const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  std::string home_;
  std::ostringstream out_;
  std::istringstream in_;
  static inline std::error_code ignored_;
};

}  // namespace orvex::config::testing
