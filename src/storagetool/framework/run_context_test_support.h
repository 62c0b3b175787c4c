// A run's context for tests: the test's own client (or clients set up from
// the configuration), counters and payer, the process's configuration
// (which the code below the commands reads too) and the settings read from
// it, and fakes of the console, the files and the clock.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/recorder.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/run_settings.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::framework::fakes {

// Keeps what the run writes; answers its prompts from `answers` (the end of
// input once they are used up).
class FakeConsole : public Console {
 public:
  std::string out;
  std::deque<std::string> answers;
  void write(std::string_view bytes) override { out.append(bytes); }
  void flush() override {}
  std::optional<std::string> readLine(bool) override {
    if (answers.empty()) return std::nullopt;
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

// Files in memory: `files` by path, `folders` as made. Set `failWrites` to
// refuse every write (the old content stays).
class FakeFiles : public FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::map<std::string, bool, std::less<>> folders;
  bool failWrites = false;

  std::optional<FileInfo> stat(std::string_view path) const override {
    if (folders.contains(path)) return FileInfo{.isFolder = true};
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return FileInfo{.size = int64_t(it->second.size())};
  }
  common::Result<> makeFolders(std::string_view path) override {
    folders[std::string(path)] = true;
    return {};
  }
  common::Result<> remove(std::string_view path) override {
    if (auto it = files.find(path); it != files.end()) files.erase(it);
    if (auto it = folders.find(path); it != folders.end()) folders.erase(it);
    return {};
  }
  common::Result<> rename(std::string_view from, std::string_view to) override {
    auto it = files.find(from);
    if (it == files.end() || from == to) return {};
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[std::string(to)] = std::move(bytes);
    return {};
  }
  common::Result<std::unique_ptr<std::istream>> openForReading(std::string_view path) override {
    auto bytes = readFile(path);
    if (!bytes) return common::Fail(bytes.error());
    return std::unique_ptr<std::istream>(std::make_unique<std::istringstream>(std::move(*bytes)));
  }
  common::Result<std::unique_ptr<std::ostream>> openForWriting(std::string_view path) override {
    if (failWrites) return common::Fail(common::CliErrorType{"write refused"});
    return std::unique_ptr<std::ostream>(std::make_unique<Writer>(files[std::string(path)]));
  }
  common::Result<std::string> readFile(std::string_view path) override {
    auto it = files.find(path);
    if (it == files.end()) return common::Fail(common::CliErrorType{"no such file or directory"});
    return it->second;
  }
  common::Result<> writeFile(std::string_view path, std::string_view bytes) override {
    if (failWrites) return common::Fail(common::CliErrorType{"write refused"});
    files[std::string(path)] = std::string(bytes);
    return {};
  }

 private:
  // Puts what was written into its file when it is gone.
  struct Writer : std::ostringstream {
    explicit Writer(std::string& target) : target_(target) {}
    ~Writer() override { target_ = str(); }
    std::string& target_;
  };
};

// A clock that stands still until moved; a wait moves it by the wait.
class FakeClock : public Clock {
 public:
  // Moved by the waits of a run that holds the clock as const.
  mutable std::chrono::system_clock::time_point wall{};
  mutable std::chrono::steady_clock::time_point steadyAt{};
  std::chrono::system_clock::time_point now() const override { return wall; }
  std::chrono::steady_clock::time_point steady() const override { return steadyAt; }
  void sleepFor(std::chrono::nanoseconds span) const override {
    wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(span);
    steadyAt += span;
  }
};

// A report writer that keeps its records in `lines`, from any thread; the
// order the workers wrote them in is not kept.
class KeptRecords : public Recorder {
 public:
  explicit KeptRecords(std::set<std::string>& lines) : lines_(lines) {}
  void doClose() override {}
  void doRecord(std::string_view message) override {
    std::lock_guard lock(mu_);
    lines_.emplace(message);
  }

 private:
  std::mutex mu_;
  std::set<std::string>& lines_;
};

// The parts of a run a test sets up; `context()` hands them out.
struct TestRun {
  // The run's storage client when set; else the main client of `clients`.
  std::shared_ptr<vltclient::VltClient> client;
  StorageClients clients;
  progress::Context counters;
  std::string payer;
  int64_t fastFailThreshold = -1;
  // The process's console, the disk and the system clock unless a test
  // sets its fakes here.
  Console* console = nullptr;
  FileSystem* files = nullptr;
  const Clock* clock = nullptr;

  RunContext context() {
    RunSettings settings = ReadRunSettings(Config().configMap);
    settings.fastFailThreshold = fastFailThreshold;
    return RunContext{.showHelp = [] {},
                      .client = client ? client.get() : clients.main(),
                      .clients = &clients,
                      .counters = counters,
                      .payer = payer,
                      .settings = std::move(settings),
                      .console = console ? *console : ProcessConsole(),
                      .files = files ? *files : DiskFiles(),
                      .clock = clock ? *clock : SystemClock()};
  }
};

}  // namespace orvex::storagetool::framework::fakes
