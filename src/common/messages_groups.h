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

// One language's texts by key: an open-addressing table in one fixed array,
// so that filling it at start-up allocates nothing.
class Dictionary {
 public:
  // Sets the text of `key`; false (and nothing changed) when the key is
  // already set or the table is full.
  bool Set(std::string_view key, std::string_view text);
  // The text of `key`, or nullptr when the key is not set.
  const std::string_view* Find(std::string_view key) const;
  std::size_t size() const { return size_; }

  // Calls f(key, text) for every key, in no particular order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_) {
      if (s.used) f(s.key, s.text);
    }
  }

 private:
  // A power of two, about twice the number of keys.
  static constexpr std::size_t kSlots = 1024;
  struct Slot {
    std::string_view key;
    std::string_view text;
    bool used = false;
  };
  std::array<Slot, kSlots> slots_{};
  std::size_t size_ = 0;
};

enum class Lang { CN, EN };

// The two dictionaries. `rejected` counts texts that could not be set (a key
// set twice, or a full table); it stays 0 in a sound catalogue.
struct Catalogue {
  Dictionary cn;
  Dictionary en;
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
