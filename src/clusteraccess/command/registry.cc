#include "clusteraccess/command/registry.h"

#include "clusteraccess/aeswithkey/engine.h"
#include "clusteraccess/framework/framework_state.h"
#include "clusteraccess/kubeconfig/update_kubeconfig.h"
#include "clusteraccess/listcluster/list_cluster.h"
#include "clusteraccess/token/token_command.h"

namespace orvex::clusteraccess::command {

const std::map<std::string, Builder>& CommandBuilders() {
  static const std::map<std::string, Builder> builders = {
      {"list-cluster", &listcluster::Cmd},
      {"token", &token::Cmd},
      {"update-kubeconfig", &kubeconfig::Cmd},
  };
  return builders;
}

std::unique_ptr<cmdline::Command> ExtraCommandBuilder() {
  auto cmd = std::make_unique<cmdline::Command>();
  cmd->Use = "QKE";
  cmd->AddCommand(token::Cmd());
  return cmd;
}

bool FlagTakesValue(std::string_view command, std::string_view flag) {
  auto it = CommandBuilders().find(std::string(command));
  if (it == CommandBuilders().end()) return false;
  // The flag lives in the command: keep the command until the flag is read.
  const auto cmd = it->second();
  const cmdline::Flag* f = cmd->FindFlag(flag);
  return f != nullptr && !f->isBool;
}

std::unique_ptr<cmdline::Command> buildRootCmd() {
  auto root = std::make_unique<cmdline::Command>();
  root->DisplayName = "orvex qke";
  root->Short = "QKE IAM Authenticator for Kubernetes";
  root->SetVersion("1.0.0");
  for (const auto& [name, build] : CommandBuilders()) root->AddCommand(build());
  if (EnableExtraCommands) root->AddCommand(ExtraCommandBuilder());
  return root;
}

void StartUp() {
  aeswithkey::RegisterEngine();
  framework::Initialise();
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  StartUp();
  return buildRootCmd()->Execute(args, out, err);
}

}  // namespace orvex::clusteraccess::command
