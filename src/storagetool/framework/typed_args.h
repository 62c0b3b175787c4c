// A command's options parsed straight into the fields of its argument
// struct: each declared option names the member it fills, so an option read
// under a wrong name does not build.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "common/errors.h"

namespace orvex::storagetool::framework {

struct OptionSpec;

// Where the parser writes one option's value.
using OptionTarget = std::variant<bool*, std::string*, int*, int64_t*, std::vector<std::string>*>;

// One entry of a declaration's option list: the option, and the member of
// the command's argument struct it is parsed into. An entry without a member
// is only shown on the page, or read by the run's set-up (-config, -payer).
struct DeclaredOption {
  DeclaredOption(const OptionSpec* spec) : spec(spec) {}  // NOLINT: a page-only entry reads as the option
  DeclaredOption(const OptionSpec* spec, std::type_index args, std::function<OptionTarget(void*)> slot)
      : spec(spec), args(args), slot(std::move(slot)) {}

  operator const OptionSpec*() const { return spec; }  // NOLINT: the page code walks options
  const OptionSpec* operator->() const { return spec; }

  const OptionSpec* spec;
  // The argument struct `slot` expects; void without one.
  std::type_index args = typeid(void);
  std::function<OptionTarget(void* args)> slot;
};

// The option `spec` parsed into `member` of the argument struct Args.
template <typename Args, typename T>
DeclaredOption On(const OptionSpec& spec, T Args::*member) {
  static_assert(std::is_constructible_v<OptionTarget, T*>, "an option fills a bool, a text, texts or a number");
  return DeclaredOption(&spec, typeid(Args),
                        [member](void* args) -> OptionTarget { return &(static_cast<Args*>(args)->*member); });
}

// The option `spec` parsed into `member` of the group struct held in
// `group` of Args: one entry of a shared group among the command's own.
template <typename Args, typename Group, typename T>
DeclaredOption On(const OptionSpec& spec, Group Args::*group, T Group::*member) {
  static_assert(std::is_constructible_v<OptionTarget, T*>, "an option fills a bool, a text, texts or a number");
  return DeclaredOption(&spec, typeid(Args), [group, member](void* args) -> OptionTarget {
    return &((static_cast<Args*>(args)->*group).*member);
  });
}

// Option lists joined in order.
std::vector<DeclaredOption> Joined(std::initializer_list<std::vector<DeclaredOption>> lists);

struct RunContext;

// The run of a command whose options fill an argument struct: a fresh
// struct per run, then the function.
struct TypedRun {
  std::type_index args = typeid(void);
  std::function<std::shared_ptr<void>()> make;
  std::function<common::Result<>(const void* args, RunContext& ctx)> run;
};

template <typename Args>
TypedRun RunsOn(common::Result<> (*fn)(const Args&, RunContext&)) {
  return TypedRun{typeid(Args), [] { return std::static_pointer_cast<void>(std::make_shared<Args>()); },
                  [fn](const void* args, RunContext& ctx) { return fn(*static_cast<const Args*>(args), ctx); }};
}

}  // namespace orvex::storagetool::framework
