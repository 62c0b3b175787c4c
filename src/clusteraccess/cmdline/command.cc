/*
 * Implements a tree of commands with long flags, help, version and usage texts. Execute walks down
 * the tree by the first argument until a command handles the rest itself; that command parses its
 * flags, answers help or version, checks required flags and then calls Run. Flag values are
 * written straight to the variables registered with AddText and AddBool, so these must outlive the
 * parsing, and setup has to be finished before Execute. Results go to the given output stream with
 * exit code 0, errors to the error stream with exit code 1.
 */
#include "clusteraccess/cmdline/command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "common/text.h"

namespace orvex::clusteraccess::cmdline {

std::string TerminalText(const std::ostream& stream, std::string_view text) {
  // The stream is recognized by its address, since a std::ostream does not reveal its descriptor;
  // other streams, such as a string stream in a test, get -1.
  const int fd = &stream == &std::cout ? STDOUT_FILENO : &stream == &std::cerr ? STDERR_FILENO : -1;
  return common::TerminalText(text, fd);
}

namespace {

common::Result<void> Failure(std::string message) { return common::Fail(common::CliErrorType{std::move(message)}); }

// The words a boolean flag accepts after "=".
std::optional<bool> ParseBool(std::string_view v) {
  // The match is exact: "tRue", "yes" and an empty text give nullopt, which parseFlags reports as
  // an error.
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (v == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (v == f) return false;
  }
  return std::nullopt;
}

}  // namespace

void Command::AddText(std::string name, std::string* target, std::string def, std::string usage) {
  *target = def;
  flags_.push_back(Flag{std::move(name), std::move(usage), false, false, false, target, nullptr, std::move(def)});
}

void Command::AddBool(std::string name, bool* target, bool def, std::string usage) {
  *target = def;
  // A default of false is stored as an empty text, which keeps UsageText from printing "(default
  // false)".
  flags_.push_back(Flag{std::move(name), std::move(usage), true, false, false, nullptr, target, def ? "true" : ""});
}

void Command::MarkRequired(const std::string& name) {
  for (Flag& f : flags_) {
    // The flag has to be registered first; a name that is not found changes nothing.
    if (f.name == name) f.required = true;
  }
}

void Command::SetVersion(std::string version) {
  Version = std::move(version);
  // The lookup keeps a second call, or a command with its own "version" flag, from registering the
  // name twice. The flag points into this object, so the command must stay at its address
  // afterwards.
  if (FindFlag("version") == nullptr) AddBool("version", &versionRequested_, false, "version for this command");
}

void Command::AddCommand(std::unique_ptr<Command> child) {
  // The child keeps a plain pointer to its parent for path(), so the parent must not move or die
  // before it. The sort below reorders the owning pointers, not the commands, and fixes the order
  // of the help listing.
  child->parent_ = this;
  children_.push_back(std::move(child));
  std::sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) { return a->Use < b->Use; });
}

const Flag* Command::FindFlag(std::string_view name) const {
  for (const Flag& f : flags_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::string Command::path() const {
  const std::string self = Use.empty() ? DisplayName : Use;
  if (parent_ == nullptr) return self;
  const std::string above = parent_->path();
  // An unnamed root adds nothing, not even a space, so its children's paths start with their own
  // names.
  return above.empty() ? self : above + " " + self;
}

// Returns the arguments that are not flags, in order, and sets help rather than printing it, so
// that the caller decides what comes first. Flags and positional arguments may be mixed.
common::Result<std::vector<std::string>> Command::parseFlags(const std::vector<std::string>& args, bool& help) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Everything after "--" is positional, even texts that begin with a dash.
    if (a == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    if (a == "-h" || a == "--help") {
      help = true;
      continue;
    }
    // A lone "-" counts as a positional argument, not as a flag.
    if (!a.starts_with("-") || a == "-") {
      positional.push_back(a);
      continue;
    }
    if (!a.starts_with("--")) return common::Fail(common::CliErrorType{"unknown shorthand flag: '" + a.substr(1, 1) + "' in " + a});
    const size_t eq = a.find('=');
    // The split is at the first "=", so a value may contain more of them. For "--region=a=b" eq is
    // 8, the name is the 6 characters from index 2, "region", and the value is "a=b".
    const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    auto it = std::find_if(flags_.begin(), flags_.end(), [&](const Flag& f) { return f.name == name; });
    if (it == flags_.end()) return common::Fail(common::CliErrorType{"unknown flag: --" + name});
    // A boolean flag takes a value only after "=": in "--force false" the flag becomes true and
    // "false" stays positional. A text flag without "=" consumes the next argument, even one that
    // begins with a dash.
    if (it->isBool) {
      bool value = true;
      if (eq != std::string::npos) {
        auto parsed = ParseBool(std::string_view(a).substr(eq + 1));
        if (!parsed) {
          return common::Fail(common::CliErrorType{"invalid argument \"" + a.substr(eq + 1) + "\" for \"--" + name +
                                                   "\" flag: not a boolean"});
        }
        value = *parsed;
      }
      *it->boolean = value;
    } else if (eq != std::string::npos) {
      *it->text = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      *it->text = args[++i];
    } else {
      return common::Fail(common::CliErrorType{"flag needs an argument: --" + name});
    }
    // Records that the flag was given, not that its value differs: "--name=" satisfies a required
    // flag with an empty text.
    it->changed = true;
  }
  return positional;
}

common::Result<void> Command::checkRequired() const {
  std::vector<std::string> missing;
  for (const Flag& f : flags_) {
    if (f.required && !f.changed) missing.push_back(f.name);
  }
  if (missing.empty()) return {};
  // Sorting makes the message independent of the order of registration.
  std::sort(missing.begin(), missing.end());
  std::string names;
  for (const std::string& m : missing) names += (names.empty() ? "\"" : ", \"") + m + "\"";
  return Failure("required flag(s) " + names + " not set");
}

int Command::Execute(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  out_ = &out;
  // A first argument that begins with a dash is meant for this command itself, even when it has
  // children.
  if (!children_.empty() && (args.empty() || !args[0].starts_with("-"))) {
    if (args.empty()) {
      out << HelpText();
      return 0;
    }
    for (auto& child : children_) {
      // The child gets the arguments after its own name and does the same again, so each level
      // consumes one word.
      if (child->Use == args[0]) return child->Execute({args.begin() + 1, args.end()}, out, err);
    }
    err << "Error: unknown command \"" << args[0] << "\" for \"" << path() << "\"\n";
    return 1;
  }
  bool help = false;
  auto positional = parseFlags(args, help);
  // Help is answered before the required flags are checked, so it works without them. A parse
  // error still wins: positional is then empty of a value and the error is printed below.
  if (positional && help) {
    out << HelpText();
    return 0;
  }
  if (positional && versionRequested_) {
    out << path() << " version " << Version << "\n";
    return 0;
  }
  common::Result<void> parsed = positional ? checkRequired() : common::Result<void>(common::Fail(positional.error()));
  if (!parsed) {
    err << "Error: " << parsed.error().Error() << "\n" << UsageText();
    return 1;
  }
  // A command without an action explains itself and succeeds.
  if (!Run) {
    out << HelpText();
    return 0;
  }
  if (auto r = Run(*this, *positional); !r) {
    // An action's error carries what the cluster service answered.
    err << "Error: " << TerminalText(err, r.error().Error()) << "\n";
    return 1;
  }
  return 0;
}

std::string Command::UsageText() const {
  std::ostringstream s;
  s << "Usage:\n  " << path() << (children_.empty() ? " [flags]" : " [command]") << "\n";
  if (!children_.empty()) {
    s << "\nAvailable Commands:\n";
    for (const auto& c : children_) {
      // Names are padded to 18 columns; a name of 18 or more characters is followed by one space,
      // which also keeps the unsigned subtraction from wrapping.
      s << "  " << c->Use << std::string(c->Use.size() < 18 ? 18 - c->Use.size() : 1, ' ') << c->Short << "\n";
    }
  }
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Flag& f : flags_) {
    std::string usage = f.usage;
    if (!f.defaultText.empty()) usage += f.isBool ? " (default " + f.defaultText + ")" : " (default \"" + f.defaultText + "\")";
    rows.emplace_back("      --" + f.name + (f.isBool ? "" : " string"), usage);
  }
  // Help is handled in parseFlags and is not registered in flags_, so its row is added by hand.
  rows.emplace_back("  -h, --help", "help for " + (Use.empty() ? std::string("this command") : Use));
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  s << "\nFlags:\n";
  // Descriptions start 3 columns after the widest left part. With "      --region string" (21) as
  // the widest, the 12 characters of "  -h, --help" get 12 spaces, and both descriptions start
  // after 24.
  for (const auto& [left, right] : rows) s << left << std::string(width - left.size() + 3, ' ') << right << "\n";
  return s.str();
}

std::string Command::HelpText() const {
  return (Long.empty() ? Short : Long) + "\n\n" + UsageText();
}

}  // namespace orvex::clusteraccess::cmdline
