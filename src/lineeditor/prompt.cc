#include "lineeditor/prompt.h"

#include <signal.h>

#include "lineeditor/debug_log.h"
#include "lineeditor/signal_pipe.h"
#include "lineeditor/tty_parser.h"

namespace orvex::lineeditor {
namespace {

constexpr std::chrono::milliseconds kPollInterval(10);

}  // namespace

Option OptionPrefix(std::string prefix) {
  return [prefix = std::move(prefix)](Prompt& p) -> common::Result<void> {
    p.renderer.prefix = prefix;
    return {};
  };
}
Option OptionTitle(std::string title) {
  return [title = std::move(title)](Prompt& p) -> common::Result<void> {
    p.renderer.title = title;
    return {};
  };
}
Option OptionMaxSuggestion(std::uint16_t rows) {
  return [rows](Prompt& p) -> common::Result<void> {
    p.completion.SetMax(rows);
    return {};
  };
}
Option OptionShowCompletionAtStart() {
  return [](Prompt& p) -> common::Result<void> {
    p.completion.showAtStart = true;
    return {};
  };
}
Option OptionCompletionOnDown() {
  return [](Prompt& p) -> common::Result<void> {
    p.completionOnDown = true;
    return {};
  };
}
Option OptionParser(std::shared_ptr<ConsoleParser> parser) {
  return [parser = std::move(parser)](Prompt& p) -> common::Result<void> {
    p.in = parser;
    return {};
  };
}
Option OptionWriter(std::shared_ptr<ConsoleWriter> writer) {
  return [writer = std::move(writer)](Prompt& p) -> common::Result<void> {
    p.out = writer;
    p.renderer = Renderer(writer);
    registerConsoleWriter(writer);
    return {};
  };
}

Prompt::Prompt(Executor executor, Completer completer)
    : in(std::make_shared<PosixParser>()),
      out(NewStdoutWriter()),
      renderer(out),
      executor(std::move(executor)),
      completion(std::move(completer), 6) {
  registerConsoleWriter(out);
}

Prompt::~Prompt() { stopTasks(); }

common::Result<std::unique_ptr<Prompt>> New(Executor executor, Completer completer,
                                            const std::vector<Option>& options) {
  auto p = std::make_unique<Prompt>(std::move(executor), std::move(completer));
  for (const Option& option : options) {
    if (auto r = option(*p); !r) return common::Fail(r.error());
  }
  return p;
}

void printInformation() {
  Interrupted = true;
  if (interruptCount == 1) {
    ShowQuitTips = true;
    interruptCount = 0;
  } else {
    interruptCount = 1;
  }
}

void Prompt::setUp() {
  renderer.Setup();
}

void Prompt::tearDown() {
  if (!skipTearDown) AssertNoError(in->TearDown());
  renderer.TearDown();
}

common::Result<std::optional<int>> Prompt::Run() {
  skipTearDown = false;
  Log("start prompt");
  // Without a console there is nothing to edit on: say so, and leave every
  // terminal as it was.
  if (auto r = in->Setup(); !r) {
    consoleUnavailable = true;
    return common::Fail(r.error());
  }
  std::optional<int> status;
  common::Result<std::optional<int>> result;
  try {
    auto size = in->GetWinSize();
    if (!size) {
      result = common::Fail(size.error());
    } else {
      setUp();
      renderer.UpdateWinSize(*size);
      result = loop();
    }
  } catch (const std::exception& e) {
    result = common::Fail(common::CliErrorType{e.what()});
  }
  stopTasks();
  try {
    tearDown();
  } catch (const std::exception& e) {
    [[maybe_unused]] auto r = in->TearDown();
    if (result) result = common::Fail(common::CliErrorType{e.what()});
  }
  Teardown();
  return result;
}

std::optional<int> Prompt::loop() {
  if (completion.showAtStart) updateCompletion();
  renderer.Render(buf, completion);
  startTasks();
  while (true) {
    std::optional<Event> event = events.Take(kPollInterval);
    if (!event) continue;
    if (auto* exit = std::get_if<ExitCodeEvent>(&*event)) {
      renderer.BreakLine(buf);
      buf = Buffer();
      history.Clear();
      if (exit->code == 2) {
        printInformation();
        completion.Reset();
        updateCompletion();
        renderer.Render(buf, completion);
        continue;
      }
      interruptCount = 0;
      return exit->code;
    }
    if (std::holds_alternative<WinSizeEvent>(*event)) {
      if (auto size = in->GetWinSize()) renderer.UpdateWinSize(*size);
      renderer.Render(buf, completion);
      continue;
    }
    if (std::holds_alternative<EndOfInputEvent>(*event)) {
      // The terminal is gone: leave as on Ctrl+D.
      buf = Buffer();
      history.Clear();
      break;
    }
    const std::string& read = std::get<ReadEvent>(*event).bytes;
    if (GetKey(read) != Key::ControlC) interruptCount = 0;
    auto [shouldExit, exec] = feed(read);
    if (shouldExit) break;
    if (!exec) {
      updateCompletion();
      renderer.Render(buf, completion);
      continue;
    }
    stopTasks();
    AssertNoError(in->TearDown());
    executor(exec->input);
    if (exitChecker && exitChecker(exec->input, true)) {
      updateCompletion();
      renderer.Render(buf, completion);
      skipTearDown = true;
      return std::nullopt;
    }
    // Raw mode before the prompt shows: keys typed as soon as it appears
    // must not be echoed or taken by the line discipline (Ctrl+D as EOF).
    AssertNoError(in->Setup());
    if (auto size = in->GetWinSize()) renderer.UpdateWinSize(*size);
    updateCompletion();
    renderer.Render(buf, completion);
    startTasks();
  }
  renderer.BreakLine(buf);
  return std::nullopt;
}

void Prompt::startTasks() {
  CatchEditorSignals();
  stopReader = false;
  stopSignals = false;
  reader = std::thread([this] { readBuffer(); });
  signals = std::thread([this] { handleSignals(); });
}

void Prompt::stopTasks() {
  stopReader = true;
  events.Wake();
  if (reader.joinable()) reader.join();
  stopSignals = true;
  if (signals.joinable()) signals.join();
}

void Prompt::readBuffer() {
  Log("start reading buffer");
  while (!stopReader) {
    auto r = in->Read();
    if (r && *r != std::string(1, '\0')) {
      if (!events.PutRead(std::move(*r), [this] { return stopReader.load(); })) break;
      continue;  // more of a burst may be waiting
    }
    if (!r && r.error().kind == common::ErrKind::InputEnded) {
      events.Put(EndOfInputEvent{});
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  Log("stop reading buffer");
}

void Prompt::handleSignals() {
  CatchEditorSignals();
  DropCaughtSignals();
  while (!stopSignals) {
    const std::optional<int> sig = NextSignal(kPollInterval);
    if (!sig) continue;
    switch (*sig) {
      case SIGINT:
        Log("Catch SIGINT");
        events.Put(ExitCodeEvent{2});
        break;
      case SIGTERM:
        Log("Catch SIGTERM");
        events.Put(ExitCodeEvent{1});
        break;
      case SIGQUIT:
        Log("Catch SIGQUIT");
        events.Put(ExitCodeEvent{0});
        break;
      case SIGWINCH:
        events.Put(WinSizeEvent{});
        break;
      default:
        break;
    }
  }
  Log("stop handleSignals");
}

}  // namespace orvex::lineeditor
