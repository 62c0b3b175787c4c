// The line editor: reads keys from the console, keeps the edited line,
// draws it with a live completion menu, and hands every entered line to
// the program's executor.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "lineeditor/buffer.h"
#include "lineeditor/completion_manager.h"
#include "lineeditor/console_parser.h"
#include "lineeditor/console_writer.h"
#include "lineeditor/event_queue.h"
#include "lineeditor/history.h"
#include "lineeditor/renderer.h"

namespace orvex::lineeditor {

// The Ctrl+C state shared with the program's completer, which reads and
// clears the two flags: every Ctrl+C sets Interrupted, every second one in
// a row also ShowQuitTips.
inline bool Interrupted = false;
inline bool ShowQuitTips = false;
inline int interruptCount = 0;

using Executor = std::function<void(const std::string&)>;
using ExitChecker = std::function<bool(const std::string& line, bool afterExecution)>;
using KeyBindFunc = std::function<void(Buffer&)>;

struct KeyBind {
  Key key;
  KeyBindFunc Fn;
};
struct ASCIICodeBind {
  std::string ASCIICode;
  KeyBindFunc Fn;
};
struct Exec {
  std::string input;
};

class Prompt;
using Option = std::function<common::Result<void>(Prompt&)>;

Option OptionPrefix(std::string prefix);
Option OptionTitle(std::string title);
Option OptionMaxSuggestion(std::uint16_t rows);
Option OptionShowCompletionAtStart();
Option OptionCompletionOnDown();
// Seams: the console the editor reads and the writer it draws with.
Option OptionParser(std::shared_ptr<ConsoleParser> parser);
Option OptionWriter(std::shared_ptr<ConsoleWriter> writer);

class Prompt {
 public:
  Prompt(Executor executor, Completer completer);
  ~Prompt();

  // Edits lines until Ctrl+D (or the end of input) and returns none; after
  // the termination or quit signal returns the exit status the process
  // must end with (1 or 0), the console already restored. Fails when the
  // console cannot be opened or measured, or on an assertion in assertion
  // mode; the console is restored on every way out.
  common::Result<std::optional<int>> Run();

  // Interprets one key read: whether the loop ends, and the line to run.
  std::pair<bool, std::optional<Exec>> feed(const std::string& read);

  std::shared_ptr<ConsoleParser> in;
  std::shared_ptr<ConsoleWriter> out;
  Buffer buf;
  Renderer renderer;
  Executor executor;
  History history;
  CompletionManager completion;
  std::vector<KeyBind> keyBindings;
  std::vector<ASCIICodeBind> ASCIICodeBindings;
  std::string keyBindMode = "emacs";
  bool completionOnDown = false;
  ExitChecker exitChecker;
  bool skipTearDown = false;
  // Set when Run failed because the console could not be opened.
  bool consoleUnavailable = false;

 private:
  std::optional<int> loop();
  void updateCompletion() { completion.Update(buf.GetDocument()); }
  void handleCompletionKeyBinding(Key key, bool completing);
  bool handleKeyBinding(Key key);
  bool handleASCIICodeBinding(const std::string& read);
  void interrupted();
  void setUp();
  void tearDown();
  void startTasks();
  void stopTasks();
  void readBuffer();
  void handleSignals();

  EventQueue events;
  // One stop each: the reader is stopped (and joined) before the signal task.
  std::atomic<bool> stopReader{false};
  std::atomic<bool> stopSignals{false};
  std::thread reader;
  std::thread signals;
};

// Makes an editor with the defaults (prefix "> ", 6 menu rows, the
// terminal device, standard output), then applies the options in order.
common::Result<std::unique_ptr<Prompt>> New(Executor executor, Completer completer,
                                            const std::vector<Option>& options);

// Counts a Ctrl+C (key or signal) into Interrupted and ShowQuitTips.
void printInformation();

// The bindings every mode has, and those of the "emacs" mode.
const std::vector<KeyBind>& CommonKeyBindings();
const std::vector<KeyBind>& EmacsKeyBindings();

}  // namespace orvex::lineeditor
