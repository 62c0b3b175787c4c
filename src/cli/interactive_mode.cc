#include "cli/interactive_mode.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "cli/bridges.h"
#include "cli/completion_engine.h"
#include "cli/completion_request.h"
#include "cli/dispatch.h"
#include "cli/identity_request.h"
#include "cli/interactive_split.h"
#include "cli/startup_checks.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "config/config_startup.h"
#include "config/privacy.h"
#include "config/request_timeouts.h"
#include "lineeditor/prompt.h"
#include "lineeditor/tty_parser.h"
#include "lineeditor/unicode.h"
#include "model/context.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

// What PromptComplete last completed; lets it skip deletions, cursor moves
// and the empty-document call that follows each key.
struct CompleterCache {
  std::size_t lastLength = 0;
  std::string lastText;
  std::string lastTextBeforeCursor;
};

CompleterCache& Cache() {
  static CompleterCache cache;
  return cache;
}

void PrintQuitTips() { common::DoPrintln(common::kInfoStyle, common::GetMessage("INTERACTIVE_QUIT_TIPS")); }

// A fresh invocation record with its own configuration, as at start-up.
std::shared_ptr<model::Context> FreshContext() {
  auto ctx = model::NewContext();
  ctx->Command->Conf = std::make_shared<config::Conf>();
  return ctx;
}

std::string TrimBlanks(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void RunPrepared(model::Context& ctx, const std::vector<std::string>& words, bool isConfigure) {
  if (!isConfigure && !config::ConfirmAccessToNetwork(*ctx.Command->Conf)) std::exit(0);
  ProcessCommand(ctx, words);
}

}  // namespace

void printSplitError(const common::CliErrorType& err) {
  if (err.kind == common::ErrKind::UnclosedQuote) {
    common::Errorln(common::UseTagError(common::GetMessage("SPECIAL_QUOTE_ERROR")));
  }
  common::Errorln(
      common::UseTagError(common::GetMessageWithOneParam("INTERACTIVE_UNKNOWN_COMMAND_ERROR", err.Error())));
}

void Executor(const std::string& line) {
  Cache() = CompleterCache{};
  const std::string text = line.empty() ? util::CliName : util::CliName + " " + TrimBlanks(line);
  auto split = splitInteractiveInput(text);
  if (!split) {
    printSplitError(split.error());
    return;
  }
  std::vector<std::string> words = std::move(*split);
  // As on the command line: a cluster command's words keep their order.
  const bool clusterCommand = isQkeSupportCommand(words);
  if (!clusterCommand) ShuffleInputParams(words);
  common::SetCLIWorkMode(words);
  auto ctx = FreshContext();
  const bool isConfigure = words.size() >= 2 && common::EqualFold(words[1], "configure");
  if (auto r = config::SetGlobalModeByConfiguration(*ctx->Command->Conf, isConfigure); !r) {
    common::Errorln(r.error());
    return;
  }
  if (auto r = clusterCommand ? common::Result<void>() : CheckDuplicateParam(words); !r) {
    common::Errorln(r.error());
    return;
  }
  ResetIamHostList();
  if (auto r = SetCliLogger(); !r) {
    common::Errorln(r.error());
    return;
  }
  // The shell's own time-outs; a completion lowers them for its lookups.
  config::requestTimeouts() = config::RequestTimeouts{10, 5};
  try {
    RunPrepared(*ctx, words, isConfigure);
  } catch (const std::exception& e) {
    common::Errorln(common::CliTagError(std::string(e.what())));
  }
}

std::vector<lineeditor::Suggest> PromptComplete(const lineeditor::Document& doc) {
  CompleterCache& cache = Cache();
  if (lineeditor::ShowQuitTips) {
    PrintQuitTips();
    lineeditor::ShowQuitTips = false;
  }
  if (lineeditor::Interrupted) {
    lineeditor::Interrupted = false;
    cache = CompleterCache{};
  }
  const std::string& text = doc.Text;
  const std::string line = util::CliName + " " + text;
  const std::size_t length = text.size();
  const std::string before = doc.TextBeforeCursor();
  if (length < cache.lastLength) {
    if (length > 0 || cache.lastLength == 1) cache = CompleterCache{length, text, before};
    return {};
  }
  const bool unchanged = length > 0 && text == cache.lastText;
  if (unchanged && before != cache.lastTextBeforeCursor) {
    if (!before.empty() || (cache.lastTextBeforeCursor.size() == 1 && before.empty())) {
      cache.lastTextBeforeCursor = before;
    }
    return {};
  }
  if (length > 0) {
    cache.lastLength = length;
    cache.lastText = text;
  }
  if (!before.empty()) cache.lastTextBeforeCursor = before;

  const std::string point = std::to_string(before.size() + util::CliName.size() + 1);
  const std::optional<Complete> request = ParseCompletion(line, point);
  if (!request) return {};
  auto ctx = FreshContext();
  const bool isConfigure = !request->Args.empty() && common::EqualFold(request->Args[0], "configure");
  if (!config::SetGlobalModeByConfiguration(*ctx->Command->Conf, isConfigure) || !SetCliLogger()) return {};
  const std::vector<Suggest> found = AutoCompletion(*request, *ctx);
  std::vector<lineeditor::Suggest> suggestions;
  suggestions.reserve(found.size());
  for (const Suggest& s : found) suggestions.push_back({s.Text, s.Description});
  return lineeditor::FilterHasPrefix(suggestions, request->CurrentArgs, true);
}

void execPrompt(std::ostream&) {
  if (auto tty = lineeditor::CheckTerminal(); !tty) {
    common::Errorln(
        common::UseTagError(common::GetMessageWithOneParam("INTERACTIVE_NO_TERMINAL_ERROR", tty.error().Error())));
    return;
  }
  PrintQuitTips();
  const std::string prefix = "> " + util::CliName + " ";
  std::optional<int> status;
  try {
    auto prompt = lineeditor::New(Executor, PromptComplete,
                                  {lineeditor::OptionPrefix(prefix), lineeditor::OptionShowCompletionAtStart(),
                                   lineeditor::OptionTitle(util::CliName), lineeditor::OptionCompletionOnDown(),
                                   lineeditor::OptionMaxSuggestion(10)});
    if (!prompt) throw std::runtime_error(prompt.error().Error());
    auto ran = (*prompt)->Run();
    if (!ran && (*prompt)->consoleUnavailable) {
      common::Errorln(
          common::UseTagError(common::GetMessageWithOneParam("INTERACTIVE_NO_TERMINAL_ERROR", ran.error().Error())));
      return;
    }
    if (!ran) throw std::runtime_error(ran.error().Error());
    status = *ran;
  } catch (const std::exception&) {
    std::cout << std::endl;
    common::Errorln(common::CliTagError(common::GetMessage("INTERACTIVE_UNKNOWN_ERROR")));
    return;
  }
  if (status) {
    std::cout.flush();
    std::exit(*status);
  }
}

}  // namespace orvex::cli
