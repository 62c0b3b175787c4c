// The storage tool's command registry: one table of command declarations,
// read by the dispatcher, the feature lists, the usage page, `help` and the
// shell. Which rows are built the feature configuration decides.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::framework {

// One row of the table: a declaration, which lives as long as the program.
using RegistryRow = const CommandSpec*;

// Installs the table and hands its command names, by availability, to the
// feature configuration. The entry does, before SetDefaultFeatureMap and
// initCommands.
void SetCommandRegistry(std::vector<RegistryRow> rows);
const std::vector<RegistryRow>& CommandRegistry();

// The cloud type of the process ("osk" until the entry sets it).
std::string& cloudType();

using CommandMap = std::map<std::string, const CommandSpec*, std::less<>>;
using CommandList = std::vector<const CommandSpec*>;
// The commands the last initCommands enabled, and its two lists in byte
// order of their names. Each is published whole; readers take one snapshot
// per use.
std::shared_ptr<const CommandMap> commandMap();
std::shared_ptr<const CommandList> basicCommands();
std::shared_ptr<const CommandList> additionalCommands();
// What initCommands built, published.
void publishCommands(std::shared_ptr<const CommandMap> map, std::shared_ptr<const CommandList> basic,
                     std::shared_ptr<const CommandList> additional);

// Prints the usage page with the current language, from the declarations
// of the commands built.
void usage(Console& console = ProcessConsole());

}  // namespace orvex::storagetool::framework
