// Help texts and messages in English or Chinese. The English text of a
// message is its key; the Chinese printer prints the catalogue's Chinese
// text for the key, or the key itself when the catalogue has none.
#pragma once

#include <string>
#include <string_view>

namespace orvex::storagetool::framework::i18n {

enum class LanguageTag { English, Chinese };

class PrinterWrapper {
 public:
  explicit PrinterWrapper(LanguageTag tag) : tag_(tag) {}
  // The message of `key` in this printer's language.
  std::string Sprintf(std::string_view key) const;
  // Prints the message and a line end; returns the bytes of the message.
  int Printf(std::string_view key) const;
  LanguageTag Tag() const { return tag_; }

 private:
  LanguageTag tag_;
};

// Builds the two printers and the Chinese catalogue.
void SetI18nStrings();
// "chinese" (exactly; the tool passes the lower-cased setting) selects
// Chinese, anything else English.
void SetCurrentLanguage(std::string_view language);
void SetCurrentTag(LanguageTag tag);
// The printer of the current language, or the English one; nullptr before
// SetI18nStrings.
const PrinterWrapper* GetCurrentPrinter();

}  // namespace orvex::storagetool::framework::i18n
