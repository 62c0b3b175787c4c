#include "storagetool/framework/i18n/printer.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "storagetool/framework/i18n/catalogue.h"

namespace orvex::storagetool::framework::i18n {
namespace {

std::mutex g_languageMu;
LanguageTag g_current = LanguageTag::English;
std::map<LanguageTag, std::unique_ptr<PrinterWrapper>> g_printers;

}  // namespace

std::string PrinterWrapper::Sprintf(std::string_view key) const {
  if (tag_ == LanguageTag::Chinese) {
    if (const std::string* text = ChineseText(key)) return *text;
  }
  return std::string(key);
}

int PrinterWrapper::Printf(std::string_view key) const {
  const std::string text = Sprintf(key);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  return int(text.size());
}

void SetI18nStrings() {
  std::lock_guard lock(g_languageMu);
  g_printers.clear();
  g_printers[LanguageTag::English] = std::make_unique<PrinterWrapper>(LanguageTag::English);
  g_printers[LanguageTag::Chinese] = std::make_unique<PrinterWrapper>(LanguageTag::Chinese);
}

void SetCurrentLanguage(std::string_view language) {
  SetCurrentTag(language == "chinese" ? LanguageTag::Chinese : LanguageTag::English);
}

void SetCurrentTag(LanguageTag tag) {
  std::lock_guard lock(g_languageMu);
  g_current = tag;
}

const PrinterWrapper* GetCurrentPrinter() {
  std::lock_guard lock(g_languageMu);
  if (auto it = g_printers.find(g_current); it != g_printers.end()) return it->second.get();
  if (auto it = g_printers.find(LanguageTag::English); it != g_printers.end()) return it->second.get();
  return nullptr;
}

}  // namespace orvex::storagetool::framework::i18n
