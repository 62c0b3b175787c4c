// What one key does: the completion keys, the line keys and the bindings.
#include "lineeditor/debug_log.h"
#include "lineeditor/prompt.h"
#include "lineeditor/unicode.h"

namespace orvex::lineeditor {
namespace {

int CharsBefore(Buffer& b) { return static_cast<int>(CharCount(b.GetDocument().TextBeforeCursor())); }
int CharsAfter(Buffer& b) { return static_cast<int>(CharCount(b.GetDocument().TextAfterCursor())); }

void GoLineEnd(Buffer& b) { b.CursorRight(CharsAfter(b)); }
void GoLineBeginning(Buffer& b) { b.CursorLeft(CharsBefore(b)); }
void DeleteChar(Buffer& b) { b.Delete(1); }
void DeleteBeforeChar(Buffer& b) { b.DeleteBeforeCursor(1); }
void GoRightChar(Buffer& b) { b.CursorRight(1); }
void GoLeftChar(Buffer& b) { b.CursorLeft(1); }

void ClearScreen(Buffer&) {
  std::shared_ptr<ConsoleWriter> out = registeredConsoleWriter();
  if (!out) return;
  out->EraseScreen();
  out->CursorGoTo(0, 0);
  AssertNoError(out->Flush());
}

}  // namespace

const std::vector<KeyBind>& CommonKeyBindings() {
  static const std::vector<KeyBind> bindings = {
      {Key::End, GoLineEnd},         {Key::Home, GoLineBeginning}, {Key::Delete, DeleteChar},
      {Key::Backspace, DeleteBeforeChar}, {Key::Right, GoRightChar}, {Key::Left, GoLeftChar},
  };
  return bindings;
}

const std::vector<KeyBind>& EmacsKeyBindings() {
  static const std::vector<KeyBind> bindings = {
      {Key::ControlE, GoLineEnd},
      {Key::ControlA, GoLineBeginning},
      {Key::ControlK, [](Buffer& b) { b.Delete(CharsAfter(b)); }},
      {Key::ControlU, [](Buffer& b) { b.DeleteBeforeCursor(CharsBefore(b)); }},
      {Key::ControlH, DeleteBeforeChar},
      {Key::ControlF, GoRightChar},
      {Key::ControlB, GoLeftChar},
      {Key::ControlW,
       [](Buffer& b) {
         b.DeleteBeforeCursor(static_cast<int>(CharCount(b.GetDocument().GetWordBeforeCursorWithSpace())));
       }},
      {Key::ControlL, ClearScreen},
  };
  return bindings;
}

std::pair<bool, std::optional<Exec>> Prompt::feed(const std::string& read) {
  const Key key = GetKey(read);
  buf.lastKeyStroke = key;
  const bool completing = completion.Completing();
  handleCompletionKeyBinding(key, completing);
  switch (key) {
    case Key::Enter:
    case Key::ControlM: {
      renderer.BreakLine(buf);
      Exec exec{buf.Text()};
      buf = Buffer();
      if (!exec.input.empty()) history.Add(exec.input);
      return {handleKeyBinding(key), std::move(exec)};
    }
    case Key::ControlC:
      renderer.BreakLine(buf);
      buf = Buffer();
      history.Clear();
      printInformation();
      break;
    case Key::ControlD:
      buf = Buffer();
      history.Clear();
      return {true, std::nullopt};
    case Key::Up:
    case Key::ControlP:
      if (!completing) {
        if (auto [older, moved] = history.Older(buf); moved) buf = std::move(older);
      }
      break;
    case Key::Down:
    case Key::ControlN:
      if (!completing) {
        if (auto [newer, moved] = history.Newer(buf); moved) buf = std::move(newer);
        return {false, std::nullopt};
      }
      break;
    case Key::NotDefined: {
      if (handleASCIICodeBinding(read)) return {false, std::nullopt};
      const unsigned char first = read.empty() ? 0 : static_cast<unsigned char>(read[0]);
      if (!read.empty() && first >= 32 && first != 127) buf.InsertText(read, false, true);
      break;
    }
    default:
      break;
  }
  return {handleKeyBinding(key), std::nullopt};
}

void Prompt::handleCompletionKeyBinding(Key key, bool completing) {
  switch (key) {
    case Key::Tab:
      completion.Next();
      return;
    case Key::BackTab:
      completion.Previous();
      return;
    case Key::Up:
      if (completing) completion.Previous();
      return;
    case Key::Down:
      if (completing || completionOnDown) completion.Next();
      return;
    default:
      break;
  }
  if (auto s = completion.GetSelectedSuggestion()) {
    const std::string word = buf.GetDocument().GetWordBeforeCursorUntilSeparator(completion.wordSeparator);
    if (!word.empty()) buf.DeleteBeforeCursor(static_cast<int>(CharCount(word)));
    buf.InsertText(s->Text, false, true);
  }
  completion.Reset();
}

bool Prompt::handleKeyBinding(Key key) {
  const auto run = [&](const std::vector<KeyBind>& bindings) {
    for (const KeyBind& kb : bindings) {
      if (kb.key == key) kb.Fn(buf);
    }
  };
  run(CommonKeyBindings());
  if (keyBindMode == "emacs") run(EmacsKeyBindings());
  run(keyBindings);
  if (exitChecker) return exitChecker(buf.Text(), false);
  return false;
}

bool Prompt::handleASCIICodeBinding(const std::string& read) {
  bool ran = false;
  for (const ASCIICodeBind& b : ASCIICodeBindings) {
    if (b.ASCIICode == read) {
      b.Fn(buf);
      ran = true;
    }
  }
  return ran;
}

}  // namespace orvex::lineeditor
