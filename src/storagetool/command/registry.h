// The storage tool's command registry: one table of names and constructors,
// read by the dispatcher, the usage page, `help` and the shell. Which rows
// are built, and which constructor of each pair, the feature configuration
// decides.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

using Constructor = std::function<std::shared_ptr<Command>()>;

struct RegistryRow {
  std::string name;
  Constructor oldConstructor;  // index 0
  Constructor newConstructor;  // index 1, used with the feature useNewVersion
};

// Installs the table (the entry does, before initCommands).
void SetCommandRegistry(std::vector<RegistryRow> rows);
const std::vector<RegistryRow>& CommandRegistry();

// The cloud type of the process ("osk" until the entry sets it).
std::string& cloudType();

using CommandMap = std::map<std::string, std::shared_ptr<Command>>;
// The commands of the last initCommands, and its two lists in byte order of
// their names. Each is published whole; readers take one snapshot per use.
std::shared_ptr<const CommandMap> commandMap();
std::shared_ptr<const std::vector<std::shared_ptr<Command>>> basicCommands();
std::shared_ptr<const std::vector<std::shared_ptr<Command>>> additionalCommands();

// Builds one command per enabled row and publishes map and lists.
void initCommands();

// Runs the command the first word names: `hook` (when given) once it is
// found, then its parse with the remaining words. Unknown name:
// "Error: No such command: \"%s\", please try \"help\" for more
// information!" and InvalidArgsError.
common::Result<> runCommand(const std::vector<std::string>& words,
                            const std::function<void(const std::shared_ptr<Command>&)>& hook);

// Prints the usage page with the current language.
void usage();
void printCommands(const std::vector<std::shared_ptr<Command>>& commands, const i18n::PrinterWrapper& printer);

// Sets the help language from the configuration's helpLanguage.
void setCurrentLanguage();

}  // namespace orvex::storagetool::command
