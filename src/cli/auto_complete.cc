#include "cli/auto_complete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/typed_names.h"
#include "system/builtin_usage.h"
#include "system/builtin_usage_checks.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

constexpr const char* kStartupFiles[] = {".bashrc", ".bash_profile", ".bash_login", ".profile"};

struct FileLines {
  std::vector<std::string> lines;  // without their LF / CRLF ends
  bool endsWithNewline = false;    // whether the last line had one
};

common::Result<FileLines> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return common::Fail(common::CliErrorType{std::strerror(errno)});
  FileLines out;
  std::string line;
  while (std::getline(in, line)) {
    out.endsWithNewline = !in.eof();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.lines.push_back(std::move(line));
  }
  if (in.bad()) return common::Fail(common::CliErrorType{std::strerror(errno)});
  return out;
}

// Creates `base` + suffix under a name that does not exist yet (0600), so
// that no file of the user's is overwritten.
common::Result<std::string> CreateFreshFile(const std::string& base, std::string_view contents) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = base + (attempt == 0 ? std::string() : "." + std::to_string(attempt));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return common::Fail(common::CliErrorType{util::HandleOpenFileOrWriteFileByNoStatError(util::LastErrno())});
    }
    ::fchmod(fd, 0600);
    if (auto r = util::WriteAllOrFail(fd, contents); !r) {
      ::close(fd);
      ::unlink(path.c_str());
      return common::Fail(r.error());
    }
    if (::close(fd) != 0) {
      auto err = util::HandleWriteOrCopyToOpenFileByNoStatError(util::LastErrno());
      ::unlink(path.c_str());
      return common::Fail(common::CliErrorType{err});
    }
    return path;
  }
  return common::Fail(common::CliErrorType{std::strerror(EEXIST)});
}

common::Result<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return common::Fail(common::CliErrorType{util::HandleOpenOrReadByNoStatError(util::LastErrno())});
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string ShellWord(std::string_view word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("_./-+:@%,=").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string bashInstaller::cmd(std::string_view cmdName, std::string_view binPath) {
  // The line is shell code run by every new bash: a path with blanks or shell
  // characters is quoted so that it stays one word.
  return "complete -C " + ShellWord(binPath) + " " + ShellWord(cmdName);
}

common::Result<void> bashInstaller::InstallCompletion(std::string_view cmdName, std::string_view binPath) {
  const std::string line = cmd(cmdName, binPath);
  if (lineInFile(shellPath, line))
    return common::Fail(common::UseTagError(common::GetMessage("COMMAND_AUTO_COMPLETE_SETTED_ERROR")));
  if (auto r = appendContentToFile(shellPath, "\n" + line + "\n"); !r) {
    return common::Fail(common::CliTagError(
        common::GetMessageWithOneParam("SET_COMMAND_AUTO_COMPLETE_ERROR", r.error().errMessage)));
  }
  return {};
}

common::Result<void> bashInstaller::UninstallCompletion(std::string_view cmdName, std::string_view binPath) {
  const std::string line = cmd(cmdName, binPath);
  if (!lineInFile(shellPath, line)) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("COMMAND_AUTO_COMPLETE_UNSET_ERROR", util::CliName)));
  }
  if (auto r = removeContentFromFile(shellPath, line); !r) {
    return common::Fail(common::CliTagError(
        common::GetMessageWithOneParam("DIS_COMMAND_AUTO_COMPLETE_ERROR", r.error().errMessage)));
  }
  return {};
}

common::Result<std::string> checkFilePath(std::string_view dir, std::string_view name) {
  const std::string cleanDir = util::CleanPath(dir);
  const std::string joined = util::CleanPath(util::JoinPath({cleanDir, name}));
  const auto invalid = [&] {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("FILE_PATH_INVALID_ERROR", joined)));
  };
  if (joined.compare(0, cleanDir.size(), cleanDir) != 0) return invalid();
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(joined, ec);
  if (ec) return invalid();
  return abs.string();
}

std::string checkAutoCompleteFilePath(std::string_view dir, std::string_view name) {
  auto path = checkFilePath(dir, name);
  if (!path) return "";
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return "";
  return *path;
}

bool lineInFile(const std::string& path, std::string_view line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    common::CLIDebug(common::Sprintf("Failed to open %s. Cause: %s", path, std::strerror(errno)));
    return false;
  }
  std::string current;
  while (std::getline(in, current)) {
    if (!current.empty() && current.back() == '\r') current.pop_back();
    if (current == line) return true;
  }
  if (in.bad()) common::CLIDebug(common::Sprintf("Failed to read %s. Cause: %s", path, std::strerror(errno)));
  return false;
}

common::Result<void> appendContentToFile(const std::string& path, std::string_view text) {
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return common::Fail(common::CliErrorType{util::HandleWriteOrCopyToOpenFileByNoStatError(util::LastErrno())});
  if (auto r = util::WriteAllOrFail(fd, text); !r) {
    ::close(fd);
    return r;
  }
  ::close(fd);
  return {};
}

common::Result<std::string> removeContentToTempFile(const std::string& path, std::string_view line) {
  auto file = ReadLines(path);
  if (!file) return common::Fail(file.error());
  const std::vector<std::string>& lines = file->lines;
  std::string filtered;
  bool endsWithNewline = file->endsWithNewline;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& current = lines[i];
    if (current == line) {
      // "on" wrote a line feed in front of the completion line: it made the
      // empty line before it (removed below), or it ended a last line that had
      // none, which then gets none back.
      if (i + 1 == lines.size() && (i == 0 || !lines[i - 1].empty())) endsWithNewline = false;
      continue;
    }
    if (current.empty() && i + 1 < lines.size() && lines[i + 1] == line) continue;
    filtered += current;
    filtered += '\n';
  }
  if (!endsWithNewline && !filtered.empty()) filtered.pop_back();
  return CreateFreshFile(path + "_temp.bck", filtered);
}

common::Result<void> removeContentFromFile(const std::string& path, std::string_view line) {
  auto original = ReadWhole(path);
  if (!original) return common::Fail(original.error());
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return common::Fail(common::CliErrorType{std::strerror(errno)});
  auto backup = CreateFreshFile(path + ".bck", *original);
  if (!backup) return common::Fail(backup.error());
  auto temp = removeContentToTempFile(path, line);
  if (!temp) return common::Fail(temp.error());
  if (auto copied = util::CopyFile(*temp, path); !copied) {
    if (auto renamed = util::RenamePath(*backup, path); !renamed) return renamed;
    return copied;
  }
  // The copy took the private mode of the temporary file; the start-up file
  // keeps its own.
  ::chmod(path.c_str(), st.st_mode & 07777);
  if (::unlink(backup->c_str()) != 0) {
    auto err = common::CliErrorType{std::strerror(errno)};
    ::unlink(temp->c_str());
    return common::Fail(err);
  }
  if (::unlink(temp->c_str()) != 0) return common::Fail(common::CliErrorType{std::strerror(errno)});
  return {};
}

common::Result<Installers> getInstallers() {
  Installers out;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    return common::Fail(common::CliTagError(common::GetMessageWithOneParam("GET_BINARY_PATH_ERROR", util::CliName)));
  }
  out.binPath = exe.string();
  auto home = util::GetHomePath();
  if (!home) {
    return common::Fail(
        common::CliTagError(common::GetMessageWithOneParam("GET_CURRENT_USER_HOME_ERROR", home.error().errMessage)));
  }
  for (const char* name : kStartupFiles) {
    std::string path = checkAutoCompleteFilePath(*home, name);
    if (!path.empty()) {
      out.list.push_back(std::make_unique<bashInstaller>(std::move(path)));
      break;
    }
  }
  return out;
}

namespace {

void runInstallers(bool on) {
  auto installers = getInstallers();
  if (!installers) {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam(
        on ? "SET_COMMAND_AUTO_COMPLETE_ERROR" : "DIS_COMMAND_AUTO_COMPLETE_ERROR", installers.error().errMessage)));
    return;
  }
  if (installers->list.empty()) {
    common::Errorln(common::UseTagError(on ? common::GetMessage("COMMAND_AUTO_COMPLETE_ENV_ERROR")
                                           : common::GetMessageWithOneParam("COMMAND_AUTO_COMPLETE_UNSET_ERROR",
                                                                            util::CliName)));
    return;
  }
  for (auto& installer : installers->list) {
    auto r = on ? installer->InstallCompletion(util::CliName, installers->binPath)
                : installer->UninstallCompletion(util::CliName, installers->binPath);
    if (!r) {
      common::Errorln(r.error());
      return;
    }
  }
  util::CliLogInfoAndInfoln(
      common::GetMessage(on ? "SET_COMMAND_AUTO_COMPLETE_SUCCESS" : "DIS_COMMAND_AUTO_COMPLETE_SUCCESS"));
}

}  // namespace

void openAutoComplete() { runInstallers(true); }
void closeAutoComplete() { runInstallers(false); }

void DoAutoCompleteCmd(model::Context& ctx) {
  if (!ctx.Command) return;
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : common::ConsoleStream();
  if (!system::checkMultiCmdInput(cmd, system::operationsOf("auto-complete"))) {
    system::autoCompleteHelp(w);
    return;
  }
  cmd.Operation = common::ToLower(cmd.Operation);
  if (cmd.GetHelp()) {
    if (auto printer = system::autoCompleteOperationHelp(cmd.Operation)) printer(w);
    return;
  }
  if (!ctx.InputParams.empty()) {
    common::Errorln(
        common::UseTagError(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", common::InvalidParamList(ctx.InputParams))));
    return;
  }
  if (util::HasCliLogger()) util::SetCliLoggerFormat("auto-complete", cmd.Operation);
  if (cmd.Operation == "on") {
    openAutoComplete();
  } else {
    closeAutoComplete();
  }
}

}  // namespace orvex::cli
