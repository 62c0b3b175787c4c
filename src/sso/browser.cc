/*
 * Starts the user's browser on a sign-in address and falls back to printing the address.
 * visitBrowser is the entry point: it uses the replaced opener if one is set, else OpenInBrowser,
 * which checks the address, picks a program and spawns it. Started process ids go into a shared
 * list that ReapBrowserProcesses must empty from time to time.
 */
#include "sso/browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "common/console.h"
#include "common/messages.h"

extern char** environ;

namespace orvex::sso {
namespace {

BrowserOpener& OpenerSlot() {
  static BrowserOpener opener;
  return opener;
}

std::vector<pid_t>& Children() {
  static std::vector<pid_t> pids;
  return pids;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The program to start: $BROWSER's first entry, else xdg-open on a
// graphical session. Without a display a text browser would take over the
// terminal while the spinner runs, so none is started.
std::string BrowserProgram() {
  std::string browser = Env("BROWSER");
  // "a:b" gives "a"; ":b" gives an empty entry, and the display check below decides.
  if (auto colon = browser.find(':'); colon != std::string::npos) browser.resize(colon);
  if (!browser.empty()) return browser;
  if (!Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty()) return "xdg-open";
  return {};
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  for (unsigned char c : url) {
    // The unsigned type matters: as signed values, UTF-8 bytes from 0x80 up would be negative and
    // rejected as blanks.
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool OpenInBrowser(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  const std::string program = BrowserProgram();
  if (program.empty()) return false;
  // The address is one argument of the program itself: no shell reads it.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  for (int fd : {0, 1, 2}) {
    // The browser must neither read the terminal's input nor write into the spinner's output.
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  std::string arg0 = program;
  std::string arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  // The name is looked up in PATH. It is not split at blanks, so an entry like "b --new" names one
  // program.
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // An exited child stays a zombie until its id is waited for.
  Children().push_back(pid);
  return true;
}

void SetBrowserOpenerForTest(BrowserOpener opener) { OpenerSlot() = std::move(opener); }

std::string visitBrowser(const std::string& url) {
  // The address check applies to a replaced opener too.
  const bool opened = OpenerSlot() ? (IsOpenableUrl(url) && OpenerSlot()(url)) : OpenInBrowser(url);
  if (opened) return common::GetMessage("CONFIG_SSO_LOGIN_TIPS");
  common::Warnln(common::GetMessage("VISIT_BROWSER_TIPS"));
  common::Noteln(url);
  return common::GetMessage("CONFIG_SSO_LOGIN_LINUX_TIPS");
}

void ReapBrowserProcesses() {
  auto& pids = Children();
  // waitpid gives 0 only while the child still runs. Its id after exit, or -1 when there is
  // nothing to wait for, drops the entry.
  std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace orvex::sso
