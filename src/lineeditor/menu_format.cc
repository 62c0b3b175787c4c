#include <algorithm>

#include "lineeditor/completion_manager.h"
#include "lineeditor/unicode.h"

namespace orvex::lineeditor {

std::string deleteBreakLineCharacters(std::string text) {
  std::erase(text, '\n');
  std::erase(text, '\r');
  return text;
}

namespace {

// The longest leading part of `text` (whole characters) within `width`.
std::string CutToWidth(const std::string& text, int width) {
  std::size_t i = 0;
  int used = 0;
  while (i < text.size()) {
    std::size_t next = i;
    const int w = CharWidth(NextChar(text, next));
    if (used + w > width) break;
    used += w;
    i = next;
  }
  return text.substr(0, i);
}

}  // namespace

std::pair<std::vector<std::string>, int> formatTexts(const std::vector<std::string>& texts, int maxWidth,
                                                     const std::string& prefix, const std::string& suffix) {
  const int prefixWidth = StringWidth(prefix);
  const int suffixWidth = StringWidth(suffix);
  constexpr int kDotsWidth = 3;
  std::vector<std::string> cleaned;
  int widest = 0;
  for (const std::string& t : texts) {
    cleaned.push_back(deleteBreakLineCharacters(t));
    widest = std::max(widest, StringWidth(cleaned.back()));
  }
  if (widest == 0 || prefixWidth + suffixWidth + kDotsWidth >= maxWidth) {
    return {std::vector<std::string>(texts.size()), 0};
  }
  int column = widest;
  if (prefixWidth + widest + suffixWidth > maxWidth) column = maxWidth - prefixWidth - suffixWidth;
  std::vector<std::string> out;
  for (std::string& t : cleaned) {
    int w = StringWidth(t);
    if (w > column) {
      t = CutToWidth(t, column - kDotsWidth) + "...";
      w = StringWidth(t);
    }
    out.push_back(prefix + t + std::string(static_cast<std::size_t>(column - w), ' ') + suffix);
  }
  return {std::move(out), prefixWidth + column + suffixWidth};
}

std::pair<std::vector<FormattedSuggest>, int> formatSuggestions(const std::vector<Suggest>& suggestions,
                                                                int maxWidth) {
  std::vector<std::string> texts;
  std::vector<std::string> descriptions;
  for (const Suggest& s : suggestions) {
    texts.push_back(s.Text);
    descriptions.push_back(s.Description);
  }
  auto [formattedTexts, textWidth] = formatTexts(texts, maxWidth, " ", " ");
  if (textWidth == 0) return {{}, 0};
  auto [formattedDescriptions, descriptionWidth] = formatTexts(descriptions, maxWidth - textWidth, " ", " ");
  std::vector<FormattedSuggest> rows;
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    rows.push_back({formattedTexts[i], formattedDescriptions[i]});
  }
  return {std::move(rows), textWidth + descriptionWidth};
}

}  // namespace orvex::lineeditor
