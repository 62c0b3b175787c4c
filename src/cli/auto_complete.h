// The `auto-complete` command: adds or removes the "complete -C" line that
// makes bash ask the program itself for completions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "model/context.h"

namespace orvex::cli {

// The installer of one shell's completion.
class completionInstaller {
 public:
  virtual ~completionInstaller() = default;
  virtual common::Result<void> InstallCompletion(std::string_view cmdName, std::string_view binPath) = 0;
  virtual common::Result<void> UninstallCompletion(std::string_view cmdName, std::string_view binPath) = 0;
};

// Edits the bash start-up file at `shellPath`.
class bashInstaller : public completionInstaller {
 public:
  explicit bashInstaller(std::string shellPath) : shellPath(std::move(shellPath)) {}
  common::Result<void> InstallCompletion(std::string_view cmdName, std::string_view binPath) override;
  common::Result<void> UninstallCompletion(std::string_view cmdName, std::string_view binPath) override;
  // "complete -C <binPath> <cmdName>", each quoted when it needs to be.
  static std::string cmd(std::string_view cmdName, std::string_view binPath);

  std::string shellPath;
};

// `word` as one shell word: unchanged when it holds only safe characters,
// else in single quotes.
std::string ShellWord(std::string_view word);

// Handler of the built-in command word "auto-complete".
void DoAutoCompleteCmd(model::Context& ctx);

void openAutoComplete();
void closeAutoComplete();

struct Installers {
  std::vector<std::unique_ptr<completionInstaller>> list;
  std::string binPath;
};
common::Result<Installers> getInstallers();

// The absolute path of `name` in `dir`; a name that leaves the folder gives
// FILE_PATH_INVALID_ERROR.
common::Result<std::string> checkFilePath(std::string_view dir, std::string_view name);
// The absolute path when valid and the file exists, else "".
std::string checkAutoCompleteFilePath(std::string_view dir, std::string_view name);

// Whether the file holds `line` (line ends LF or CRLF, compared byte for byte).
bool lineInFile(const std::string& path, std::string_view line);
// Appends `text` to an existing file.
common::Result<void> appendContentToFile(const std::string& path, std::string_view text);
// Removes every line equal to `line` (and the empty line written in front of
// it) through a backup and a temporary copy, both under fresh names.
common::Result<void> removeContentFromFile(const std::string& path, std::string_view line);
// Writes the file without `line` into a fresh temporary file beside it
// (mode 0600); returns that file's path.
common::Result<std::string> removeContentToTempFile(const std::string& path, std::string_view line);

}  // namespace orvex::cli
