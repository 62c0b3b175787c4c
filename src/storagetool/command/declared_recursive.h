// The declared form of the report and recursive commands: the base's own
// logic (reports, -r batches, filters) reads the options its fields hold.
#pragma once

#include <memory>

#include "storagetool/command/declared_command.h"
#include "storagetool/command/recursive_command.h"

namespace orvex::storagetool::command {

// Binds the options the recursive base reads to its fields: -r, -f, -fr,
// -o, -j, -v, -fs, -encoding-type, -versionId, -timeRange, -include,
// -exclude, -at, -disableDirObject. A command parses only those it declares.
void BindRecursiveOptions(RecursiveCommand& command, OptionValues& values);

// A declared command on RecursiveCommand or a base below it whose own
// members the handler calls (`in.As<Base>()`): its init() (the per-run
// reset of reports, scans and filters) runs at each parse, and a base that
// has `bindOptions(OptionValues&)` binds its own fields too.
template <typename Base>
class DeclaredRecursiveAs : public DeclaredAs<Base> {
 public:
  explicit DeclaredRecursiveAs(const CommandSpec& spec) : DeclaredAs<Base>(spec) {
    BindRecursiveOptions(*this, this->values_);
    if constexpr (requires(Base& b, OptionValues& v) { b.bindOptions(v); }) this->bindOptions(this->values_);
    this->beforeDefine = [this] { this->init(); };
  }
};

template <typename Base>
std::shared_ptr<Command> MakeDeclaredRecursiveAs(const CommandSpec& spec) {
  return std::make_shared<DeclaredRecursiveAs<Base>>(spec);
}

// The `make` of a spec whose handler runs on a RecursiveCommand
// (`in.As<RecursiveCommand>()`).
inline std::shared_ptr<Command> MakeDeclaredRecursive(const CommandSpec& spec) {
  return MakeDeclaredRecursiveAs<RecursiveCommand>(spec);
}

}  // namespace orvex::storagetool::command
