// The entry of the cluster commands: the registry of the three commands, the
// root command that holds them, and Run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clusteraccess/cmdline/command.h"

namespace orvex::clusteraccess::command {

using Builder = std::function<std::unique_ptr<cmdline::Command>()>;

// "list-cluster", "token" and "update-kubeconfig" to their builders; never
// changed after start.
const std::map<std::string, Builder>& CommandBuilders();

// Off: the kubeconfig exec words ("QKE", "token", ...) reach Run only
// through the client's dispatcher, which removes the service word.
inline constexpr bool EnableExtraCommands = false;

// The "QKE" command holding a second "token" command.
std::unique_ptr<cmdline::Command> ExtraCommandBuilder();

// Whether the registered command's flag takes a value (a text flag); false
// for a switch, an unknown flag or an unknown command.
bool FlagTakesValue(std::string_view command, std::string_view flag);

// The root: no use word, version "1.0.0", one command per registry entry.
std::unique_ptr<cmdline::Command> buildRootCmd();

// The start-up state of the cluster modules: the key-file engine registered
// (and its cache size read) and the framework defaults set up. Run calls it,
// so that commands which never reach the cluster commands skip it; a second
// call changes nothing.
void StartUp();

// Runs one cluster command line (the words after "qke") after StartUp; results go to
// `out`, failures as "Error: ..." to `err`. Returns the exit status, 0 or 1.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvex::clusteraccess::command
