// The command the registry holds for a declaration: parses the declared
// options, prints the generated help page and runs the handler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/declaration.h"
#include "storagetool/command/declared_options.h"

namespace orvex::storagetool::command {

// The adapter over a command base: CloudUrlCommand, or a base below it whose
// own logic the handler calls (reports, recursion, transfers).
template <typename Base>
class DeclaredAs : public Base, public HasSpec {
 public:
  explicit DeclaredAs(const CommandSpec& spec)
      : Base(std::string(spec.word), spec.group == Group::Additional, spec.setUp),
        spec_(spec) {
    LoadConstraints(spec.word, params_, globals_);
    this->skipCheckAkSk = spec.skipCheckAkSk;
    if (spec.validateUrl) this->additionalValidate = spec.validateUrl;
    if (spec.runsWithoutUrl) this->emptyArgsAction = [] { return common::Result<>(); };
    // The URL helpers send the payer of the base with every request.
    values_.Bind("payer", &this->payer);
  }
  const CommandSpec& spec() const override { return spec_; }

  void defineOptions(FlagSet& flags) override {
    if (beforeDefine) beforeDefine();
    if (spec_.run.typed.make) args_ = spec_.run.typed.make();
    DeclareOptions(spec_, params_, globals_, values_, args_.get(), flags);
  }
  bool printHelp() override {
    PrintHelpPage(spec_, helpPrinter(), params_, globals_);
    return true;
  }
  bool hasAction() const override { return static_cast<bool>(spec_.run); }
  common::Result<> runAction() override {
    if (spec_.run.typed.run) {
      RunContext ctx = this->context();
      return spec_.run.typed.run(args_.get(), ctx);
    }
    Invocation call{*this, values_};
    return spec_.run.invoke(call);
  }

 protected:
  // Runs at every parse before the options are declared (the base's reset).
  std::function<void()> beforeDefine;
  OptionValues values_;

 private:
  // The argument struct of a typed command, fresh at every parse.
  std::shared_ptr<void> args_;
  const CommandSpec& spec_;
  ConstraintMap params_, globals_;
};

using DeclaredCommand = DeclaredAs<CloudUrlCommand>;

// A new command of `spec` (the registry builds one per run): `spec.make`'s,
// else the plain adapter.
std::shared_ptr<Command> MakeDeclared(const CommandSpec& spec);

}  // namespace orvex::storagetool::command
