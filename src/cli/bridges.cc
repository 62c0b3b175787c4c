/*
 * Passes a command line on to the storage or the cluster tool through the entries in Tools(),
 * after settling which credentials go with it. Both bridges strip the program name and the service
 * word first. The storage bridge adds keys only when the agency word was typed; the cluster bridge
 * uses the profile's keys unless the user typed some or asked for help or the version. Both turn a
 * profile into plain keys with getAkSkFromProfile. On failure the storage bridge prints and
 * returns, while the cluster bridge prints and ends the process.
 */
#include "cli/bridges.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "cli/credentials.h"
#include "cli/dispatch.h"
#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/param_tables.h"
#include "model/profile_choice.h"

namespace orvex::cli {
namespace {

constexpr std::string_view kClusterCommands[] = {"list-cluster", "token", "update-kubeconfig"};
constexpr std::string_view kClusterVersionFlag = "--version";
// Matched as prefixes, so only the "=" forms of the first three are dropped; in "--cli-region x"
// both words stay. "--debug" has no "=" and also matches longer words that begin with it.
constexpr std::string_view kProfilePrefixes[] = {"--cli-profile=", "--profile=", "--cli-region=", "--debug"};

// Removes the first word exactly equal to `word`; true when one was removed.
bool RemoveFirst(std::vector<std::string>& words, std::string_view word) {
  auto it = std::find(words.begin(), words.end(), word);
  if (it == words.end()) return false;
  words.erase(it);
  return true;
}

std::vector<std::string> WithoutProfileWords(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& w : args) {
    bool drop = false;
    for (std::string_view p : kProfilePrefixes) drop = drop || w.starts_with(p);
    if (!drop) out.push_back(w);
  }
  return out;
}

std::vector<std::string> AfterFirstTwo(const std::vector<std::string>& args) {
  // The size test keeps begin() + 2 inside the vector; a line of two words or fewer gives an empty
  // list.
  return args.size() > 2 ? std::vector<std::string>(args.begin() + 2, args.end()) : std::vector<std::string>{};
}

// An option that was not typed and one typed with an empty value look the same to the caller.
std::string TypedValue(const common::InputParams& params, const std::string& name) {
  auto it = params.find(name);
  return it != params.end() && it->second ? it->second->Value : std::string();
}

// A cluster command that cannot start fails like one that ran: a caller such
// as kubectl's credential plugin runner must not read the run as a success.
void FailClusterCommand(const common::CliErrorType& err) {
  common::Errorln(err);
  std::cout.flush();
  std::exit(1);
}

}  // namespace

ToolEntries& Tools() {
  // One set for the whole process, built on the first call. Callers get a reference, so assigning
  // an entry changes it for everyone.
  static ToolEntries entries;
  return entries;
}

void handleVltCommand(const std::vector<std::string>& argsIn) {
  if (!config::InStorageToolStations()) {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("SERVICE_INVALID_ERROR", "vlt")));
    return;
  }
  if (common::InteractiveFlag) {
    common::Errorln(common::UseTagError(common::GetMessage("COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR")));
    return;
  }
  // An exact comparison: "Update" passes on to the tool.
  if (argsIn.size() > 2 && argsIn[2] == "update") {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("OPERATION_INVALID_NOTIP_ERROR", "update")));
    return;
  }
  // A build without the storage tool has no service of that name.
  if (!Tools().VltRun) {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("SERVICE_INVALID_ERROR", "vlt")));
    return;
  }
  // This has to come before VltRun, which ends the process itself, so nothing placed after it
  // would run.
  if (Tools().SetVltShare) {
    std::string console(build::vltShareConsole);
    if (!console.empty() && !console.starts_with("https://")) console = "https://" + console;
    Tools().SetVltShare(console, build::vltAesShareKeyPrefix, build::vltAesShareIv);
  }
  std::vector<std::string> args = argsIn;
  // The word is meant for this bridge, so one call both tests for it and keeps it from the tool.
  // Of several "--debug" words only the first is removed.
  const bool qvmAgency = RemoveFirst(args, "-authSource=qvmAgency");
  RemoveFirst(args, "--debug");
  if (qvmAgency) {
    common::CLIDebug("Has authSource parameter, begin get QVM agency credential…");
    config::Profile profile;
    // getAkSkFromProfile chooses its key source by AuthMode and refuses an unset one. The profile
    // is local and is not saved here.
    profile.AuthMode = "AKSK";
    if (auto r = buildProfileByQvmAgency(profile, util::Dea::Intl, "false"); !r) {
      common::Errorln(common::UseTagError(r.error().errMessage));
      return;
    }
    auto keys = getAkSkFromProfile(profile);
    if (!keys) {
      common::Errorln(common::UseTagError(keys.error().errMessage));
      return;
    }
    args.push_back("-i=" + keys->Ak);
    args.push_back("-k=" + keys->Sk);
    args.push_back("-t=" + keys->SecurityToken);
  }
  Tools().VltRun(AfterFirstTwo(args), "osk");
}

bool isQkeSupportCommand(const std::vector<std::string>& args) {
  // The size test must precede the reads of args[1] and args[2]. The service word matches in any
  // case but the command must match exactly: "QKE token" is accepted, "qke Token" is not.
  if (!config::InClusterCommandStations() || args.size() < 3 || !common::EqualFold(args[1], "qke")) return false;
  if (args[2] == kClusterVersionFlag) return true;
  return std::find(std::begin(kClusterCommands), std::end(kClusterCommands), args[2]) != std::end(kClusterCommands);
}

common::InputParams ClusterCommandParams(const std::vector<std::string>& args) {
  common::InputParams params;
  const std::string command = args.size() > 2 ? args[2] : std::string();
  const auto takesValue = [&](std::string_view name) {
    // Without a lookup entry no option takes the next word, and only "--name=value" forms are
    // recorded.
    return Tools().QkeOptionTakesValue && Tools().QkeOptionTakesValue(command, name);
  };
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (word == "-h" || common::EqualFold(word, "--help")) {
      // Stored with its dashes, unlike the other names, so lookups must ask for "--help".
      params["--help"] = common::MakeInputParam("");
      continue;
    }
    if (!word.starts_with("--") || word.size() == 2) continue;
    const size_t eq = word.find('=');
    // For "--region=r2" the "=" is at 8, so the name is the 6 characters from 2, "region". Only
    // the first "=" splits; later ones stay in the value.
    const std::string name = word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    if (eq != std::string::npos) {
      params[name] = common::MakeInputParam(word.substr(eq + 1));
    } else if (takesValue(name) && i + 1 < args.size()) {
      // Stepping i past the value stops it from being read as an option too: "--ak --sk=s" records
      // ak as "--sk=s" and no sk. With no next word nothing is recorded.
      params[name] = common::MakeInputParam(args[++i]);
    }
    // A bare word of any other option is a switch the bridge never reads,
    // or a client option in a form the cluster command will refuse.
  }
  return params;
}

// Needs at least three words, which isQkeSupportCommand checks; args[1] and args[2] are read here
// without a test.
void handleQkeCommand(model::Context& ctx, const std::vector<std::string>& args) {
  if (!Tools().QkeRun) {
    FailClusterCommand(common::UseTagError(common::GetMessageWithOneParam("SERVICE_INVALID_ERROR", "qke")));
    return;
  }
  common::InputParams params = ClusterCommandParams(args);
  model::Command& cmd = *ctx.Command;
  cmd.Service = args[1];
  if (IsPositional(args[2])) cmd.Operation = args[2];
  // Help and the version need no keys; typed keys are the user's own.
  const bool noProfileKeys = params.count("ak") || params.count("sk") || params.count("security-token") ||
                             params.count("--help") || args[2] == kClusterVersionFlag;
  if (noProfileKeys) {
    Tools().QkeRun(AfterFirstTwo(WithoutProfileWords(args)));
    return;
  }
  // Must come before the region is settled, since the code below reads and overwrites the region
  // of CustomProfile.
  if (auto r = model::SetCustomProfile(cmd, params); !r) {
    FailClusterCommand(r.error());
    return;
  }
  // "--region" wins over "--cli-region", which wins over the profile's own region. A typed one is
  // also written into the profile, so the two agree when setProfile runs.
  std::string region = TypedValue(params, "region");
  if (region.empty()) region = TypedValue(params, "cli-region");
  if (!region.empty() && cmd.Conf && cmd.Conf->CustomProfile) cmd.Conf->CustomProfile->Region = region;
  if (region.empty() && cmd.Conf && cmd.Conf->CustomProfile) region = cmd.Conf->CustomProfile->Region;
  if (region.empty()) {
    FailClusterCommand(common::UseTagError(common::GetMessage("INPUT_VALID_REGION_TIPS")));
    return;
  }
  cmd.HasProjectIdParam = true;
  if (auto it = params.find("project-id"); it != params.end()) ctx.AuthParams["project-id"] = it->second;
  common::InputParam regionParam;
  regionParam.Value = region;
  if (auto r = setProfile(ctx, regionParam); !r) {
    FailClusterCommand(r.error());
    return;
  }
  auto keys = getAkSkFromProfile(*cmd.Profile);
  if (!keys) {
    FailClusterCommand(keys.error());
    return;
  }
  std::vector<std::string> profileWords;
  // A typed "--region" or "--project-id" is still among the user's words, so adding it would
  // repeat it. With only "--cli-region=x" typed, that word is dropped below and "--region=x" takes
  // its place.
  if (!params.count("region")) profileWords.push_back("--region=" + region);
  if (!params.count("project-id")) profileWords.push_back("--project-id=" + cmd.Profile->ProjectId);
  profileWords.push_back("--ak=" + keys->Ak);
  profileWords.push_back("--sk=" + keys->Sk);
  profileWords.push_back("--security-token=" + keys->SecurityToken);
  // Right after the command name: an option typed last without its value
  // must fail as such, not take the profile's next word (a key) as its value.
  std::vector<std::string> words = AfterFirstTwo(WithoutProfileWords(args));
  // begin() + 1 is valid because the command name is still the first word. "token --cluster-id c1"
  // becomes "token", then the profile's words, then "--cluster-id c1".
  words.insert(words.begin() + 1, profileWords.begin(), profileWords.end());
  Tools().QkeRun(words);
}

common::Result<PlainAkSk> getAkSkFromProfile(const config::Profile& profile) {
  // An invalid profile fails with its own error before the mode is looked at.
  if (auto r = profile.IsValid(); !r) return common::Fail(r.error());
  common::Result<config::AkSkToken> keys;
  if (profile.AuthMode == "SSO") {
    keys = profile.GetStsToken();
  } else if (profile.AuthMode == "AKSK" || profile.AuthMode == "AssumeRole") {
    keys = profile.GetAKSKSecToken();
  } else {
    // Modes without an AK/SK pair, such as "token", end here with an error that lists the known
    // modes.
    return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "CONFIG_ENUM_UNSUPPORT_ERROR", profile.AuthMode, config::BracketJoined(config::GetShowModeList()))));
  }
  if (!keys) return common::Fail(keys.error());
  return PlainAkSk{keys->Ak.str(), keys->Sk.str(), keys->SecurityToken.str()};
}

}  // namespace orvex::cli
