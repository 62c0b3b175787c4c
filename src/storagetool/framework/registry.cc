/*
 * Keeps the process-wide table of command declarations and the published set of enabled commands,
 * and prints the usage page from the latter. The table is set first and its words go to the
 * feature configuration; the map and the two lists arrive later through publishCommands. Readers
 * load a shared pointer and keep that snapshot alive while they use it, so a later publication
 * does not pull it from under them.
 */
#include "storagetool/framework/registry.h"

#include <atomic>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/features/feature_config.h"

namespace orvex::storagetool::framework {
namespace {

std::vector<RegistryRow>& Rows() {
  static std::vector<RegistryRow> rows;
  return rows;
}

struct Published {
  std::shared_ptr<const CommandMap> map;
  std::shared_ptr<const CommandList> basic, additional;
};
Published& Slots() {
  static Published p;
  return p;
}

}  // namespace

void SetCommandRegistry(std::vector<RegistryRow> rows) {
  features::CommandNames names;
  // The words are gathered before the table is moved into place, since the move leaves `rows`
  // without usable content.
  for (const CommandSpec* spec : rows) {
    (spec->availability == Availability::AlwaysOn ? names.alwaysOn : names.fromRow).emplace_back(spec->word);
  }
  features::SetCommandNames(std::move(names));
  Rows() = std::move(rows);
}
const std::vector<RegistryRow>& CommandRegistry() { return Rows(); }

std::string& cloudType() {
  static std::string type = "osk";
  return type;
}

std::shared_ptr<const CommandMap> commandMap() { return std::atomic_load(&Slots().map); }
std::shared_ptr<const CommandList> basicCommands() { return std::atomic_load(&Slots().basic); }
std::shared_ptr<const CommandList> additionalCommands() { return std::atomic_load(&Slots().additional); }

// Each slot is swapped atomically, but the three swaps are not one step: a reader may meet the new
// map beside an old list.
void publishCommands(std::shared_ptr<const CommandMap> map, std::shared_ptr<const CommandList> basic,
                     std::shared_ptr<const CommandList> additional) {
  std::atomic_store(&Slots().map, std::move(map));
  std::atomic_store(&Slots().basic, std::move(basic));
  std::atomic_store(&Slots().additional, std::move(additional));
}

namespace {

void printCommands(Console& console, const CommandList& commands, const i18n::PrinterWrapper& printer) {
  for (const CommandSpec* declared : commands) {
    const CommandSpec& spec = *declared;
    const auto& usages = spec.usage;
    // A name that fills its column would run into its usage: one blank
    // always parts them.
    const std::string_view name = spec.word;
    // "cors" is padded to 14 characters; "bucket-tagging" already has 14, so it gets one blank and
    // its usage starts a column later.
    const std::string nameColumn = name.size() < 14 ? fmt::format("{:<14}", name) : fmt::format("{} ", name);
    console.line(fmt::format("{:2}{}{:<30}", "", nameColumn, usages.empty() ? std::string_view() : usages[0]));
    // Further usages are indented by 16, the 2 leading blanks plus the 14 of the name column.
    for (size_t i = 1; i < usages.size(); ++i) console.line(fmt::format("{:16}{:<30}", "", usages[i]));
    console.line(fmt::format("{:<16}{:<30}", "", printer.Sprintf(std::string(spec.description))));
    console.line("");
  }
}

}  // namespace

void usage(Console& console) {
  const i18n::PrinterWrapper* p = i18n::GetCurrentPrinter();
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  // Without a current language the page falls back to English; `english` lives to the end of the
  // function because `p` may point at it.
  if (!p) p = &english;
  console.line(p->Sprintf("Usage:") + " vltutil [command] [args...] [options...]");
  console.line(p->Sprintf("You can use \"vltutil help command\" to view the specific help of each command"));
  console.line("");
  console.line(p->Sprintf("Basic commands:"));
  // The list is null until the first publication; the heading is then printed with nothing under
  // it.
  if (auto basic = basicCommands()) printCommands(console, *basic, *p);
  console.line("");
  console.line(p->Sprintf("Other commands:"));
  if (auto additional = additionalCommands()) printCommands(console, *additional, *p);
}

}  // namespace orvex::storagetool::framework
