#include "lineeditor/renderer.h"

#include <algorithm>

#include "lineeditor/debug_log.h"
#include "lineeditor/unicode.h"

namespace orvex::lineeditor {

void Renderer::Setup() {
  if (title.empty()) return;
  out->SetTitle(title);
  flush();
}

void Renderer::TearDown() {
  out->ClearTitle();
  out->EraseDown();
  flush();
}

std::string Renderer::getCurrentPrefix() const {
  if (livePrefixCallback) {
    auto [live, use] = livePrefixCallback();
    if (use) return live;
  }
  return prefix;
}

void Renderer::renderPrefix() {
  out->SetColor(prefixTextColor, prefixBGColor, false);
  out->WriteStr(getCurrentPrefix());
  out->SetColor(ColorDefault, ColorDefault, false);
}

void Renderer::renderWindowTooSmall() {
  out->CursorGoTo(0, 0);
  out->EraseScreen();
  out->SetColor(ColorRed, ColorBrightWhite, false);
  out->WriteStr(kTooSmall);
}

void Renderer::prepareArea(int n) {
  for (int i = 0; i < n; ++i) out->ScrollDown();
  for (int i = 0; i < n; ++i) out->ScrollUp();
}

int Renderer::move(int from, int to) {
  if (col == 0) return to;
  out->CursorUp(from / col - to / col);
  out->CursorBackward(from % col - to % col);
  return to;
}

void Renderer::clear(int position) {
  move(position, 0);
  out->EraseDown();
}

void Renderer::finishRow(int end) {
  if (col > 0 && end > 0 && end % col == 0) out->WriteRaw("\r\n");
}

void Renderer::flush() { AssertNoError(out->Flush()); }

void Renderer::Render(Buffer& b, CompletionManager& m) {
  if (col == 0) return;
  move(previousCursor, 0);
  const std::string& line = b.Text();
  const int prefixEnd = Advance(0, getCurrentPrefix(), col);
  const int end = Advance(prefixEnd, line, col);
  if (row < end / col + m.Max() + 1 || col < kMinimumWidth) {
    renderWindowTooSmall();
    // The message was written from the top left corner; the next frame
    // starts over from there.
    previousCursor = Advance(0, kTooSmall, col);
    flush();
    return;
  }
  out->HideCursor();
  renderPrefix();
  out->SetColor(inputTextColor, inputBGColor, false);
  out->WriteStr(line);
  out->SetColor(ColorDefault, ColorDefault, false);
  finishRow(end);
  out->EraseDown();
  const Document& doc = b.GetDocument();
  int cursor = move(end, Advance(prefixEnd, doc.TextBeforeCursor(), col));
  renderCompletion(b, m);
  if (auto selected = m.GetSelectedSuggestion()) {
    const std::string before = doc.TextBeforeCursor();
    const std::string word = doc.GetWordBeforeCursorUntilSeparator(m.wordSeparator);
    cursor = move(cursor, Advance(prefixEnd, std::string_view(before).substr(0, before.size() - word.size()), col));
    out->SetColor(previewSuggestionTextColor, previewSuggestionBGColor, false);
    out->WriteStr(selected->Text);
    out->SetColor(ColorDefault, ColorDefault, false);
    cursor = Advance(cursor, selected->Text, col);
    const std::string rest = doc.TextAfterCursor();
    out->WriteStr(rest);
    const int restEnd = Advance(cursor, rest, col);
    finishRow(restEnd);
    cursor = move(restEnd, cursor);
  }
  previousCursor = cursor;
  out->ShowCursor();
  flush();
}

void Renderer::renderCompletion(Buffer& b, CompletionManager& m) {
  const std::vector<Suggest>& suggestions = m.GetSuggestions();
  if (suggestions.empty()) return;
  const std::string prefixText = getCurrentPrefix();
  const int available = col - StringWidth(prefixText) - 1;
  auto [rows, w] = formatSuggestions(suggestions, available);
  const int width = w + 1;
  const int first = std::max(m.verticalScroll, 0);
  const int height = std::clamp(static_cast<int>(rows.size()) - first, 0, static_cast<int>(m.Max()));
  if (height == 0) return;
  prepareArea(height);
  const int prefixEnd = Advance(0, prefixText, col);
  int cursor = Advance(prefixEnd, b.GetDocument().TextBeforeCursor(), col);
  const int x = cursor % col;
  const int shift = x + width >= col ? x + width - col : 0;
  if (x + width >= col) cursor = backward(cursor, shift);
  const double total = static_cast<double>(suggestions.size());
  const double h = height;
  const int thumbHeight = static_cast<int>(std::clamp(h * (h / total), 1.0, h));
  const int thumbTop = static_cast<int>(h * (m.verticalScroll / total));
  const int selectedRow = m.selected - m.verticalScroll;
  out->SetColor(ColorBrightWhite, ColorCyan, false);
  for (int i = 0; i < height; ++i) {
    const FormattedSuggest& r = rows[static_cast<std::size_t>(first + i)];
    out->CursorDown(1);
    const bool isSelected = i == selectedRow;
    out->SetColor(isSelected ? selectedSuggestionTextColor : suggestionTextColor,
                  isSelected ? selectedSuggestionBGColor : suggestionBGColor, isSelected);
    out->WriteStr(r.Text);
    out->SetColor(isSelected ? selectedDescriptionTextColor : descriptionTextColor,
                  isSelected ? selectedDescriptionBGColor : descriptionBGColor, false);
    out->WriteStr(r.Description);
    const bool thumb = thumbTop <= i && i <= thumbTop + thumbHeight;
    out->SetColor(ColorDefault, thumb ? scrollbarThumbColor : scrollbarBGColor, false);
    out->WriteStr(" ");
    out->SetColor(ColorDefault, ColorDefault, false);
    if (x + width >= col) {
      // The row ended in the last column, where the terminal holds the
      // cursor: back to the row's start, then to the menu's left column.
      out->WriteRaw("\r");
      out->CursorForward(col - width);
    } else {
      backward(cursor + width, width);
    }
  }
  if (shift > 0) out->CursorForward(shift);
  out->CursorUp(height);
  out->SetColor(ColorDefault, ColorDefault, false);
}

void Renderer::BreakLine(Buffer& b) {
  // From where the last frame left the cursor: the buffer may already be
  // a new one (Ctrl+D), whose cursor says nothing about the screen.
  clear(previousCursor);
  renderPrefix();
  out->SetColor(inputTextColor, inputBGColor, false);
  out->WriteStr(b.Text() + "\n");
  out->SetColor(ColorDefault, ColorDefault, false);
  flush();
  if (breakLineCallback) breakLineCallback(b.GetDocument());
  previousCursor = 0;
}

}  // namespace orvex::lineeditor
