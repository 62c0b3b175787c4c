#include "lineeditor/debug_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "util/files.h"

namespace orvex::lineeditor {
namespace {

bool EnvOn(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && (std::string_view(v) == "true" || std::string_view(v) == "1");
}

struct DebugState {
  std::mutex mu;
  int fd = -1;
  bool assertMode = false;

  DebugState() {
    assertMode = EnvOn("KEYLINE_ENABLE_ASSERT");
    if (EnvOn("KEYLINE_ENABLE_LOG")) Open("keyline.log");
  }
  // No log where the working folder is shared and the name is a link
  // another user planted.
  void Open(const std::string& path) {
    auto resolved = util::ResolveForWriting(path);
    if (resolved) fd = ::open(resolved->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
};

DebugState& State() {
  static DebugState state;
  return state;
}

// One whole line per write call: the lines of several threads never mix.
void WriteLine(std::string_view text, const std::source_location& where) {
  DebugState& s = State();
  std::lock_guard lock(s.mu);
  if (s.fd < 0) return;
  std::string line = std::string(where.file_name()) + ":" + std::to_string(where.line()) + ": ";
  line.append(text);
  line.push_back('\n');
  // Errors of the debug log are ignored: it must never disturb the editor.
  [[maybe_unused]] const auto n = ::write(s.fd, line.data(), line.size());
  ::fsync(s.fd);
}

void Fail(std::string_view message, const std::source_location& where) {
  if (State().assertMode) throw AssertionFailure(std::string(message));
  WriteLine(std::string("[ASSERT] ") + std::string(message), where);
}

}  // namespace

void Log(std::string_view message, std::source_location where) { WriteLine(message, where); }

void Assert(bool condition, std::string_view message, std::source_location where) {
  if (!condition) Fail(message, where);
}

void Assert(bool condition, const std::function<std::string()>& message, std::source_location where) {
  if (!condition) Fail(message(), where);
}

void AssertNoError(const common::Result<void>& result, std::source_location where) {
  if (!result) Fail(result.error().Error(), where);
}

void Teardown() {
  DebugState& s = State();
  std::lock_guard lock(s.mu);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

void SetDebugSettingsForTest(const std::string& logPath, bool assertMode) {
  DebugState& s = State();
  std::lock_guard lock(s.mu);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.assertMode = assertMode;
  if (!logPath.empty()) s.Open(logPath);
}

}  // namespace orvex::lineeditor
