#include "storagetool/framework/init_commands.h"

#include <map>
#include <memory>
#include <string>

#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/registry.h"

namespace orvex::storagetool::framework {

void initCommands() {
  auto features = features::Current();
  std::map<std::string, const CommandSpec*> enabled;  // by name, in byte order
  for (const CommandSpec* spec : CommandRegistry()) {
    auto it = features->Features.find(std::string(spec->word));
    if (it != features->Features.end() && it->second.Enabled) enabled[std::string(spec->word)] = spec;
  }
  if (cloudType() != "osk") RemoveAutoChooseSecurityProvider();
  auto map = std::make_shared<CommandMap>();
  auto basic = std::make_shared<CommandList>();
  auto additional = std::make_shared<CommandList>();
  for (const auto& [name, spec] : enabled) {
    (*map)[name] = spec;
    (spec->group == Group::Additional ? additional : basic)->push_back(spec);
  }
  publishCommands(map, basic, additional);
}

}  // namespace orvex::storagetool::framework
