#include "storagetool/listing/help_printer.h"

namespace orvex::storagetool::listing {

const i18n::PrinterWrapper& helpPrinter() {
  static const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  const i18n::PrinterWrapper* current = i18n::GetCurrentPrinter();
  return current ? *current : english;
}

}  // namespace orvex::storagetool::listing
