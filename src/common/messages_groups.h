// Inside of the message catalogue: the group tables and the two dictionaries
// they fill. Callers outside the catalogue use messages.h only.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace orvex::common::msg {

// One key with its Chinese and English texts, kept side by side so that the
// two dictionaries can never hold different key sets.
struct Text {
  std::string_view key;
  std::string_view cn;
  std::string_view en;
};

enum class Lang { CN, EN };

// One language's texts by key: an open-addressing table of pointers to the
// constant texts, in one fixed array of 8 KB, so that filling it on first
// use allocates nothing and touches few pages.
class Dictionary {
 public:
  explicit Dictionary(Lang lang) : lang_(lang) {}

  // Sets the text of `t.key` to this language's text of `t`; false (and
  // nothing changed) when the key is already set or the table is full.
  // REQUIRES: `t` outlives the dictionary.
  bool Set(const Text& t);
  // The text of `key`, or nullptr when the key is not set.
  const std::string_view* Find(std::string_view key) const;
  std::size_t size() const { return size_; }

  // Calls f(key, text) for every key, in no particular order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Text* t : slots_) {
      if (t != nullptr) f(t->key, *TextOf(*t));
    }
  }

 private:
  const std::string_view* TextOf(const Text& t) const { return lang_ == Lang::CN ? &t.cn : &t.en; }

  // A power of two, about twice the number of keys.
  static constexpr std::size_t kSlots = 1024;
  std::array<const Text*, kSlots> slots_{};
  std::size_t size_ = 0;
  Lang lang_;
};

// The two dictionaries. `rejected` counts texts that could not be set (a key
// set twice, or a full table); it stays 0 in a sound catalogue.
struct Catalogue {
  Dictionary cn{Lang::CN};
  Dictionary en{Lang::EN};
  std::size_t rejected = 0;

  // Sets the texts of one language from a group table.
  void Set(Lang lang, std::span<const Text> table);
};

// Group fillers, one per group and language.
void paramDictCN(Catalogue& c);
void paramDictEN(Catalogue& c);
void outPutParamDictCN(Catalogue& c);
void outPutParamDictEN(Catalogue& c);
void configDictCN(Catalogue& c);
void configDictEN(Catalogue& c);
void metaDictCN(Catalogue& c);
void metaDictEN(Catalogue& c);
void fileReadAndWriteDictCN(Catalogue& c);
void fileReadAndWriteDictEN(Catalogue& c);
void usageDictCN(Catalogue& c);
void usageDictEN(Catalogue& c);
void apiExplorerDictCN(Catalogue& c);
void apiExplorerDictEN(Catalogue& c);
void openApiDictCN(Catalogue& c);
void openApiDictEN(Catalogue& c);
void otherDictCN(Catalogue& c);
void otherDictEN(Catalogue& c);
void customDictCN(Catalogue& c);
void customDictEN(Catalogue& c);
void ssoDictCN(Catalogue& c);
void ssoDictEN(Catalogue& c);

// The groups that initMsg sets directly (agency, completion, privacy titles,
// log, secure verification, skeleton, templates, update, waiter).
std::span<const Text> DirectTexts();

// Fills both dictionaries: the direct groups and every group filler.
void initMsg(Catalogue& c);

// The catalogue, filled on first use and read-only afterwards.
const Catalogue& Messages();

}  // namespace orvex::common::msg
