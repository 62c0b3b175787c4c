#include "storagetool/framework/run_loop.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/shell.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/feature_download.h"
#include "storagetool/framework/init_commands.h"
#include "storagetool/framework/input_log.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/interrupt_closers.h"
#include "storagetool/framework/dispatch.h"
#include "storagetool/framework/registry.h"
#include "storagetool/framework/run_set_up.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/unexpected_failure.h"
#include "storagetool/framework/update_command.h"
#include "storagetool/progress/elements.h"

namespace orvex::storagetool::framework {
namespace {

std::atomic<int32_t> g_cleanUpFlag{0};
std::optional<common::ErrKind> g_lastError;
int g_signalPipe[2] = {-1, -1};

void SetLastError(const common::Result<>& r) {
  if (r) {
    g_lastError.reset();
  } else {
    g_lastError = r.error().kind;
  }
}

extern "C" void OnInterrupt(int sig) {
  const unsigned char b = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &b, 1);
}

// Whoever comes first, the final step or the interrupt watcher, runs the
// clean-up; the other leaves it.
bool TakeCleanUp() {
  int32_t idle = 0;
  return g_cleanUpFlag.compare_exchange_strong(idle, 1);
}

// Waits for the first interrupt or termination signal, prints the task id
// of the running command, lets the records and logs written so far reach
// their files and exits with InterruptedError. The storage clients are left
// as they are: the command's workers may be inside a request on them until
// the process ends.
void StartInterruptWatcher(bool shell) {
  if (::pipe(g_signalPipe) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  // Reads of the prompt go on; the watcher ends the process.
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  // Only the watcher takes them: this thread and every thread it starts
  // from here on block them, and the watcher waits in poll. Under the thread
  // sanitizer a handler runs only once its thread is in a wait the runtime
  // knows (poll, not a read): one taken by a thread reading the prompt, or
  // by a read of the pipe, would never run.
  sigset_t both;
  sigemptyset(&both);
  sigaddset(&both, SIGINT);
  sigaddset(&both, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &both, nullptr);
  std::thread([shell, both] {
    ::pthread_sigmask(SIG_UNBLOCK, &both, nullptr);
    pollfd signalled{g_signalPipe[0], POLLIN, 0};
    while (::poll(&signalled, 1, -1) < 0 && errno == EINTR) {
    }
    unsigned char b = 0;
    while (::read(g_signalPipe[0], &b, 1) < 0 && errno == EINTR) {
    }
    auto tell = [shell](const TaskRecorder& recorder) {
      if (!shell) {
        recorder.printTaskId();
      } else if (std::string id = recorder.getTaskId(); !id.empty()) {
        printLine(fmt::format("\nTask id is: {}", id));
      }
    };
    WithInterruptRecorder(tell);
    RunInterruptClosers();
    if (TakeCleanUp()) CloseLogs();
    CheckErrorAndExit(common::ErrKind::Interrupted);
  }).detach();
}

void OnCommandFound(const std::vector<std::string>& words) {
  logUserInput(words);
  SetInterruptRecorder(nullptr);
}

void HandleShellLine(Console& console, const std::string& line, StorageClients& clients) {
  std::vector<std::string> words = assist::SplitShellLine(line);
  if (words.size() == 1 && words[0] == "vltutil") {
    console.line(texts::Error(texts::kInvalidShellInput));
    return;
  }
  const std::vector<std::string> typed = words;
  if (!words.empty() && words[0] == "vltutil") words.erase(words.begin());
  SetLastError(runCommand(words, clients, [&] { OnCommandFound(typed); }));
}

void RunShell(StorageClients& clients) {
  const bool featureControl = Config().enableFeatureControl == "true";
  StartInterruptWatcher(true);
  if (featureControl) StartFeatureRefresher();
  Console& console = ProcessConsole();
  const assist::ShellOutput out{[&console](std::string_view bytes) { console.write(bytes); },
                                [&console] { console.flush(); }, texts::Error(texts::kInvalidShellInput)};
  assist::EnterBashMode([&console] { console.line("Enter \"help\" or \"help command\" to show )help docs"); },
                        [&console, &clients](const std::string& line) { HandleShellLine(console, line, clients); },
                        assist::ReadInputLine, out);
  if (featureControl) StopFeatureRefresher();
}

void RunOneShot(const std::vector<std::string>& args, StorageClients& clients) {
  if (Config().enableFeatureControl == "true" && getFeatureConfig(true)) initCommands();
  StartInterruptWatcher(false);
  SetLastError(runCommand(args, clients, [&] { OnCommandFound(args); }));
}

void OnUnexpectedFailure(std::string_view failure) {
  reportUnexpectedFailure(ProcessConsole(), failure);
  // The command never returned an error of its own; the run still failed.
  if (!g_lastError) g_lastError = common::ErrKind::Unexpected;
}

}  // namespace

void CleanUpOnce(StorageClients& clients) {
  if (TakeCleanUp()) clients.clean();
}

void CheckErrorAndExit(std::optional<common::ErrKind> finalError) {
  // The first caller ends the process with its code; a second (the final
  // step and the interrupt watcher at once) waits for that end.
  static std::atomic<bool> exiting{false};
  if (exiting.exchange(true)) {
    for (;;) ::pause();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Worker and writer threads may still run; nothing waits for them.
  std::_Exit(assist::ExitCodeOf(finalError) & 0xff);
}

void Run(const std::vector<std::string>& args) {
  removeTempUpdateFile();
  if (auto r = InitConfigFile(GetDefaultConfig(), true); !r) {
    printError(r.error());
    CheckErrorAndExit(common::ErrKind::Initializing);
  }
  std::srand(unsigned(std::time(nullptr)));
  g_lastError.reset();
  i18n::SetI18nStrings();
  setCurrentLanguage();
  g_cleanUpFlag = 0;
  // The clients of every run of this process: a shell keeps them for its
  // next line while nothing they were built from changed.
  StorageClients clients;
  try {
    // No configuration is loaded yet, so the elements start without colour.
    progress::InitCustomizeElements(false);
    initCommands();
    if (args.empty()) {
      RunShell(clients);
    } else {
      RunOneShot(args, clients);
    }
  } catch (const std::exception& e) {
    OnUnexpectedFailure(e.what());
  } catch (...) {
    OnUnexpectedFailure("unknown failure");
  }
  CleanUpOnce(clients);
  CheckErrorAndExit(g_lastError);
}

}  // namespace orvex::storagetool::framework
