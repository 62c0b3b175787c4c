#include "common/messages.h"

#include <functional>

#include "common/messages_groups.h"
#include "common/run_flags.h"

namespace orvex::common {
namespace msg {

bool Dictionary::Set(const Text& t) {
  // One slot always stays empty, so that every probe ends.
  if (size_ + 1 == kSlots) return false;
  for (std::size_t i = std::hash<std::string_view>{}(t.key) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    const Text*& s = slots_[i];
    if (s == nullptr) {
      s = &t;
      ++size_;
      return true;
    }
    if (s->key == t.key) return false;
  }
}

const std::string_view* Dictionary::Find(std::string_view key) const {
  for (std::size_t i = std::hash<std::string_view>{}(key) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    const Text* s = slots_[i];
    if (s == nullptr) return nullptr;
    if (s->key == key) return TextOf(*s);
  }
}

void Catalogue::Set(Lang lang, std::span<const Text> table) {
  Dictionary& dict = lang == Lang::CN ? cn : en;
  for (const Text& t : table) {
    if (!dict.Set(t)) ++rejected;
  }
}

void initMsg(Catalogue& c) {
  c.Set(Lang::CN, DirectTexts());
  c.Set(Lang::EN, DirectTexts());
  paramDictCN(c);
  paramDictEN(c);
  outPutParamDictCN(c);
  outPutParamDictEN(c);
  configDictCN(c);
  configDictEN(c);
  metaDictCN(c);
  metaDictEN(c);
  fileReadAndWriteDictCN(c);
  fileReadAndWriteDictEN(c);
  usageDictCN(c);
  usageDictEN(c);
  apiExplorerDictCN(c);
  apiExplorerDictEN(c);
  openApiDictCN(c);
  openApiDictEN(c);
  otherDictCN(c);
  otherDictEN(c);
  customDictCN(c);
  customDictEN(c);
  ssoDictCN(c);
  ssoDictEN(c);
}

const Catalogue& Messages() {
  // Filled in place on first use; the guarded static also makes the first
  // lookup safe from the spinner task.
  struct Filled : Catalogue {
    Filled() { initMsg(*this); }
  };
  static const Filled catalogue;
  return catalogue;
}

}  // namespace msg

namespace {

bool IsChinese(std::string_view lang) {
  return lang.size() == 2 && (lang[0] == 'c' || lang[0] == 'C') && (lang[1] == 'n' || lang[1] == 'N');
}

std::string_view Lookup(std::string_view key) {
  const msg::Catalogue& c = msg::Messages();
  const msg::Dictionary& dict = IsChinese(MessageLanguage) ? c.cn : c.en;
  const std::string_view* text = dict.Find(key);
  return text ? *text : std::string_view{};
}

}  // namespace

std::string GetMessage(std::string_view key) { return std::string(Lookup(key)); }

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 32);
  auto next = args.begin();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t hit = text.find("%s", pos);
    if (hit == std::string_view::npos || next == args.end()) break;
    out.append(text.substr(pos, hit - pos));
    out.append(*next++);
    pos = hit + 2;
  }
  // Placeholders beyond the arguments stay as they are.
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

std::string GetMessageWithOneParam(std::string_view key, std::string_view a) {
  return FillPlaceholders(Lookup(key), {a});
}

std::string GetMessageWithTwoParam(std::string_view key, std::string_view a, std::string_view b) {
  return FillPlaceholders(Lookup(key), {a, b});
}

std::string GetMessageWithThreeParam(std::string_view key, std::string_view a, std::string_view b, std::string_view c) {
  return FillPlaceholders(Lookup(key), {a, b, c});
}

std::string GetMessageWithFourParam(std::string_view key, std::string_view a, std::string_view b, std::string_view c,
                                    std::string_view d) {
  return FillPlaceholders(Lookup(key), {a, b, c, d});
}

}  // namespace orvex::common
