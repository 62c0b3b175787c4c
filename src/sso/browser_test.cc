/*
 * Tests the address check, the real start of a browser program, and the printed fallback. The
 * spawning tests use a small shell script or a system program as the browser and look at what it
 * leaves behind. The fixture isolates them from the developer's own browser and display settings
 * and captures the console output.
 */
#include "sso/browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "common/console.h"
#include "common/messages.h"
#include "common/test_support.h"

namespace orvex::sso {
namespace {

// Covers the scheme in both cases, other schemes, the bare scheme, blanks and control characters,
// and text before the scheme.
TEST(Browser, OnlyHttpsAddressesWithoutBlanksAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://p.test/login.html?locale=en-us#/d?c=1", true},
      {"HTTPS://p.test/x", true},
      {"http://p.test/x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://p.test/a b", false},
      {"https://p.test/a\nb", false},
      {"https://p.test/a\tb", false},
      {"-https://p.test", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

// Clears the three variables that BrowserProgram reads, so each test starts with no browser to be
// found.
class BrowserEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"BROWSER", "DISPLAY", "WAYLAND_DISPLAY"}) {
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      unsetenv(name);
    }
    common::MessageLanguage = "en";
    common::SetConsoleStream(&out_);
    common::SetAnsiColor(false);
  }
  void TearDown() override {
    common::SetConsoleStream(nullptr);
    // Clearing comes before restoring, so a variable that a test set but that was absent at the
    // start does not survive.
    for (const char* name : {"BROWSER", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
    for (auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    ReapBrowserProcesses();
  }
  // Waits for the started program to write its file.
  static std::string WaitForFile(const std::string& path) {
    // Gives up after 200 rounds of 10 ms, about 2 seconds; the read below then runs without the
    // file.
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the file at the redirection, before printf fills it, so existence alone
    // does not mean the content is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return testing_support::ReadFile(path);
  }
  std::vector<std::pair<std::string, std::string>> saved_;
  std::ostringstream out_;
  testing_support::TempDir dir_;
};

// The address is one argument of the browser program: characters a shell
// would act on stay inert.
TEST_F(BrowserEnv, TheAddressIsOneArgumentNotParsedByAShell) {
  const std::string argsFile = dir_ / "args";
  const std::string pwned = dir_ / "pwned";
  const std::string script = dir_ / "browser.sh";
  // Records the argument count and the first argument, which shows whether the address was split.
  testing_support::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + argsFile + "'\n");
  ::chmod(script.c_str(), 0700);
  // The second entry must be ignored.
  setenv("BROWSER", (script + ":/usr/bin/false").c_str(), 1);
  // ${IFS} replaces the blank, because IsOpenableUrl would refuse an address with a real one.
  // Either form of command substitution would create the file if a shell evaluated the address.
  const std::string url = "https://p.test/d?c=1&x=$(touch${IFS}" + pwned + ");`touch${IFS}" + pwned + "`";
  ASSERT_TRUE(OpenInBrowser(url));
  EXPECT_EQ(WaitForFile(argsFile), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST_F(BrowserEnv, NoBrowserToStart) {
  EXPECT_FALSE(OpenInBrowser("https://p.test/x"));  // no display and no $BROWSER
  // The variable names a program that does not exist, so the spawn itself fails.
  setenv("BROWSER", (dir_ / "missing-browser").c_str(), 1);
  EXPECT_FALSE(OpenInBrowser("https://p.test/x"));
  // The program can be started now, so the refusal comes from the http scheme alone.
  setenv("BROWSER", "/bin/true", 1);
  EXPECT_FALSE(OpenInBrowser("http://p.test/x"));
  EXPECT_TRUE(OpenInBrowser("https://p.test/x"));
}

TEST_F(BrowserEnv, WithoutABrowserTheAddressIsPrinted) {
  std::vector<std::string> opened;
  SetBrowserOpenerForTest([&](const std::string& u) {
    opened.push_back(u);
    return false;
  });
  EXPECT_EQ(visitBrowser("https://p.test/x"), common::GetMessage("CONFIG_SSO_LOGIN_LINUX_TIPS"));
  EXPECT_EQ(out_.str(), common::GetMessage("VISIT_BROWSER_TIPS") + "\nhttps://p.test/x\n");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://p.test/x"}));

  // Empties the captured output, so the next check sees only what the successful opening prints.
  out_.str("");
  SetBrowserOpenerForTest([](const std::string&) { return true; });
  EXPECT_EQ(visitBrowser("https://p.test/x"), common::GetMessage("CONFIG_SSO_LOGIN_TIPS"));
  EXPECT_EQ(out_.str(), "");
  // The opener is process-wide and would outlive this test.
  SetBrowserOpenerForTest(nullptr);
}

}  // namespace
}  // namespace orvex::sso
