// The base of every storage command: option set, parsing, reloading of the
// configuration and the client when stale, per-run overrides, the
// credential check, then the command's action.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "storagetool/command/command.h"
#include "storagetool/command/flag_set.h"
#include "storagetool/command/set_up_options.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {

class DefaultCommand : public Command {
 public:
  // `additional`: exempt from the credential check (the commands listed
  // under "Other commands:").
  DefaultCommand(std::string key, bool additional, SetUpNames setUpNames = {})
      : key_(std::move(key)), additional_(additional), setUpNames_(setUpNames) {}

  const std::string& getKey() const override { return key_; }
  bool isSkipCheckAkSk() const override { return skipCheckAkSk; }
  bool printHelp() override;
  common::Result<> parse(const std::vector<std::string>& words, StorageClients& clients) override;

  // The command's help, or the tool's usage page when it has none.
  void showHelp();
  // Prints "Start at ..." when showStartTime is on; the time printed.
  std::chrono::system_clock::time_point printStart();
  // Parses `words` again; refuses leftover positional words with
  // "Invalid args \"[a b]\", please refer to help doc".
  common::Result<> checkArgs(const std::vector<std::string>& words);

  // The command's own options, declared at each parse before the common
  // ones.
  virtual void defineOptions(FlagSet&) {}
  // Whether a parse goes on to the run (a command without one stops after
  // reading the -config option).
  virtual bool hasAction() const { return false; }
  virtual common::Result<> runAction() { return {}; }

  bool skipCheckAkSk = false;

  FlagSet flagSet;
  // The set-up options of the last parse.
  SetUpArgs setUp;
  int64_t failedCount = -1;
  // The progress counters of the run: fresh at each parse, so a line of the
  // shell starts from none.
  progress::Context runCounters;

 private:
  std::string key_;
  bool additional_;
  SetUpNames setUpNames_;

 protected:
  // The clients of the last parse; null before one.
  StorageClients* clients_ = nullptr;
};

}  // namespace orvex::storagetool::command
