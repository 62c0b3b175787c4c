// The command of one invocation: what the dispatcher matched (service,
// operation, hosts), the API definition, and the configuration, profile and
// output choices that the call uses.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/param_model.h"
#include "config/configuration.h"
#include "config/output_info.h"
#include "config/profile.h"
#include "model/cli_request.h"
#include "model/http_types.h"

namespace orvex::model {

struct Context;
// The parsed JSON input file (defined with the JSON-input code).
struct Skeleton;

// The three scenario flags of a command; all false at creation.
struct cmdScenarios {
  bool Help = false;          // --help
  bool Autocomplete = false;  // the command line is being completed, not run
  bool Skeleton = false;      // --skeleton
};

// The waiter settings of cli-waiter.
struct WaitInfo {
  std::string Expr;   // "expr": query evaluated on each response
  std::string To;     // "to": the value to wait for
  int Timeout = 180;  // "timeout", seconds
  int Interval = 5;   // "interval", seconds
};

// The cli-jsonInput parameter and its parsed file.
struct JsonInputInfo {
  std::string JsonKey;   // the parameter name as typed
  std::string JsonFile;  // the file path
  std::shared_ptr<model::Skeleton> Content;  // null until the file is parsed
};

// Called instead of the output renderer for a response with a status from
// 200 to 399 (an XML body already turned into JSON).
using AfterRequestHook =
    std::function<void(const std::string& body, const HttpResponse& response, Context& ctx)>;

struct Command {
  std::shared_ptr<model::cmdScenarios> cmdScenarios;  // never null
  std::string Service;
  std::string ServiceCategory;
  bool IsMultipleVersion = false;
  std::string Operation;   // may end in "/" and a version
  std::string Description;
  bool HasProjectIdParam = false;
  bool HasDomainIdParam = false;
  std::vector<common::InnerParam> Params;  // the API's flat parameter list
  CLIRequest Request;                      // the API's request template
  std::vector<std::string> HostList;       // endpoint hosts of the chosen region
  std::shared_ptr<WaitInfo> Wait;          // null: no cli-waiter
  std::shared_ptr<config::OutputInfo> Output;
  std::shared_ptr<config::Conf> Conf;        // the loaded configuration
  std::shared_ptr<config::Profile> Profile;  // the profile that signs the call
  std::shared_ptr<model::JsonInputInfo> JsonInputInfo;  // null: no cli-jsonInput
  AfterRequestHook HandleAfterRequest;       // empty: render the body

  bool GetHelp() const { return cmdScenarios && cmdScenarios->Help; }
  void SetHelp(bool v) { scenarios().Help = v; }
  bool GetAutoComplete() const { return cmdScenarios && cmdScenarios->Autocomplete; }
  void SetAutoComplete(bool v) { scenarios().Autocomplete = v; }
  bool GetSkeleton() const { return cmdScenarios && cmdScenarios->Skeleton; }
  void SetSkeleton(bool v) { scenarios().Skeleton = v; }
  // The configuration says "offline" is exactly "true": metadata comes from
  // the local package only.
  bool IsOffline() const { return Conf && Conf->Configuration && Conf->Configuration->Offline == "true"; }

 private:
  model::cmdScenarios& scenarios() {
    if (!cmdScenarios) cmdScenarios = std::make_shared<model::cmdScenarios>();
    return *cmdScenarios;
  }
};

// A new command: fresh scenario flags, every other field empty.
std::shared_ptr<Command> NewCommand();
// The command of an auxiliary request sent beside the user's command: as
// NewCommand, carrying the given configuration and profile.
std::shared_ptr<Command> NewMiddleCommand(std::shared_ptr<config::Conf> conf,
                                          std::shared_ptr<config::Profile> profile);

// Splits one command-line word into (key, value):
// a flag (--help, --debug, -y, --clear, --dryrun, --interactive, --skeleton in
// any case) gives (word, ""); a word not starting "--" gives ("", "");
// "--name=value" gives (name, value), further "=" staying in the value;
// "--name" and "--name=" give (name, ""); "--=" gives ("--=", "");
// "--=x" gives ("", "").
std::pair<std::string, std::string> GetParamDetail(std::string_view word);

// True for the seven flags that take no value (any case).
bool IsNoValueParam(std::string_view word);

// Yields the parameter names a system operation accepts.
using ParamListFn = std::function<std::vector<std::string>()>;
// System command word -> operation word -> its allowed parameters.
using SystemParamMap = std::map<std::string, std::map<std::string, ParamListFn>>;

// List operations that replace those of config/param_tables.h for their
// entries of the table (none is needed: the table reads config's lists).
struct SystemParamLists {
  ParamListFn ConfigureSet, ConfigureShow, ConfigureDelete, ConfigureList, ConfigureSso;
  ParamListFn LogSet;
  ParamListFn TemplateList, TemplateDownload;
  ParamListFn MetaDownload;
  ParamListFn Update;
};
void SetSystemParamLists(SystemParamLists lists);

// A new table of the system commands and their allowed parameters (the lists
// of config/param_tables.h). The lists are produced when called, so they
// follow the edition and settings then in force. `configure sso` is present
// only on the single-sign-on editions.
SystemParamMap GetSystemParamMap();

}  // namespace orvex::model
