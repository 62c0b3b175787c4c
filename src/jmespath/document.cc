#include "jmespath/document.h"

#include <charconv>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "jmespath/document_reader.h"
#include "jmespath/value.h"

namespace orvex::jmespath {

// A member of an object: the slots of its key and of its value.
using Member = std::pair<std::uint32_t, std::uint32_t>;

class Document {
 public:
  bool Read(std::string_view text, int maxNesting, size_t* end = nullptr);
  const Slots& slots() const { return slots_; }
  // The members of an object that repeats a key, as the library's reader
  // keeps them (a key in its first place, with its last value); nullptr for
  // an object without a repeated key.
  const std::vector<Member>* Merged(std::uint32_t at) const {
    if (merged_.empty()) return nullptr;
    auto it = merged_.find(at);
    return it == merged_.end() ? nullptr : &it->second;
  }
  // The JSON of the string at `at`, built on first use: most strings a
  // search reaches are only printed or compared, from their text.
  const Json& StringJson(std::uint32_t at) const {
    auto [it, added] = strings_.try_emplace(at);
    if (added) it->second = std::string(slots_.Text(at));
    return it->second;
  }

 private:
  Slots slots_;
  std::unordered_map<std::uint32_t, std::vector<Member>> merged_;
  mutable std::unordered_map<std::uint32_t, Json> strings_;
};

struct DocNode {
  std::shared_ptr<const void> doc;  // the Document
  std::uint32_t at;
  // Of an array, for access by index: its elements, or some of them in
  // another order (DocReordered).
  std::vector<std::uint32_t> items;
};

namespace {

// Objects up to this size find a repeated key by a scan; larger ones by a
// hash of the keys, so that wide objects stay linear.
constexpr size_t kScanLimit = 16;

// Calls f(key, index of the value) for each member of the object at `at`.
template <class F>
void Members(const Slots& t, std::uint32_t at, F&& f) {
  std::uint32_t i = at + 1;
  for (std::uint32_t k = 0; k < t.slots[at].count(); ++k) {
    const std::uint32_t value = i + 1;
    if (!f(t.Text(i), value)) return;
    i = t.Next(value);
  }
}

bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

bool HasRepeatedKey(const Slots& t, std::uint32_t at) {
  bool repeated = false;
  if (t.slots[at].count() <= kScanLimit) {
    std::string_view keys[kScanLimit];
    size_t n = 0;
    Members(t, at, [&](std::string_view key, std::uint32_t) {
      for (size_t i = 0; i < n && !repeated; ++i) repeated = SameKey(keys[i], key);
      keys[n++] = key;
      return !repeated;
    });
    return repeated;
  }
  std::unordered_set<std::string_view> seen;
  seen.reserve(t.slots[at].count());
  Members(t, at, [&](std::string_view key, std::uint32_t) {
    repeated = !seen.insert(key).second;
    return !repeated;
  });
  return repeated;
}

// The members of the object at `at`, a repeated key merged as the
// library's reader merges it.
std::vector<Member> MergedMembers(const Slots& t, std::uint32_t at) {
  std::vector<Member> members;
  std::unordered_map<std::string_view, size_t> index;
  index.reserve(t.slots[at].count());
  Members(t, at, [&](std::string_view key, std::uint32_t value) {
    auto [it, added] = index.emplace(key, members.size());
    if (added) {
      members.emplace_back(value - 1, value);
    } else {
      members[it->second].second = value;
    }
    return true;
  });
  return members;
}

// Calls f(key, index of the value) for each member of the object at `at`
// as the document holds it (see Document::Merged).
template <class F>
void DocMembers(const Document& doc, std::uint32_t at, F&& f) {
  const Slots& t = doc.slots();
  if (const auto* merged = doc.Merged(at)) {
    for (const auto& [key, value] : *merged) {
      if (!f(t.Text(key), value)) return;
    }
    return;
  }
  Members(t, at, f);
}

std::uint32_t MemberCount(const Document& doc, std::uint32_t at) {
  const auto* merged = doc.Merged(at);
  return merged ? static_cast<std::uint32_t>(merged->size()) : doc.slots().slots[at].count();
}

// The library's value of the slot at `at`.
void Build(const Document& doc, std::uint32_t at, Json& out) {
  const Slots& t = doc.slots();
  const Slot& s = t.slots[at];
  switch (s.kind()) {
    case SlotKind::Null: out = nullptr; return;
    case SlotKind::False: out = false; return;
    case SlotKind::True: out = true; return;
    case SlotKind::Int: out = s.number<std::int64_t>(); return;
    case SlotKind::Uint: out = s.number<std::uint64_t>(); return;
    case SlotKind::Double: out = s.number<double>(); return;
    case SlotKind::BigInt: {
      // A tree holds no long integer: its nearest double, as the library reads it.
      const std::string_view digits = t.Text(at);
      double d = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), d);
      out = d;
      return;
    }
    case SlotKind::String: out = std::string(t.Text(at)); return;
    case SlotKind::Array: {
      out = Json::array();
      auto& items = out.get_ref<Json::array_t&>();
      items.reserve(s.count());
      for (std::uint32_t i = at + 1; i < s.end(); i = t.Next(i)) Build(doc, i, items.emplace_back());
      return;
    }
    case SlotKind::Object: {
      out = Json::object();
      // The library's ordered map is a vector of members: append to it, as
      // the keys are unique already.
      auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
      members.reserve(MemberCount(doc, at));
      DocMembers(doc, at, [&](std::string_view key, std::uint32_t value) {
        Build(doc, value, members.emplace_back(std::string(key), Json()).second);
        return true;
      });
      return;
    }
  }
}

}  // namespace

bool Document::Read(std::string_view text, int maxNesting, size_t* end) {
  // A document read again keeps the room of its slots, nothing else.
  slots_.decoded.clear();
  merged_.clear();
  strings_.clear();
  if (!ReadSlots(text, maxNesting, slots_, end)) return false;
  for (const std::uint32_t i : slots_.objects) {
    if (HasRepeatedKey(slots_, i)) merged_.emplace(i, MergedMembers(slots_, i));
  }
  return true;
}

namespace {

const Document& Of(const std::shared_ptr<const void>& doc) { return *static_cast<const Document*>(doc.get()); }

// The value of the slot for the evaluator: containers and strings read in
// place, other scalars as plain JSON. `doc` holds the Document.
Value Wrap(const std::shared_ptr<const void>& doc, std::uint32_t at) {
  const Slots& t = Of(doc).slots();
  const Slot& s = t.slots[at];
  if (s.kind() == SlotKind::Object) return Value::DocObject(doc, at);
  if (s.kind() == SlotKind::Array) {
    auto node = std::make_shared<DocNode>(DocNode{doc, at, {}});
    node->items.reserve(s.count());
    for (std::uint32_t i = at + 1; i < s.end(); i = t.Next(i)) node->items.push_back(i);
    return Value::Doc(std::move(node));
  }
  if (s.kind() == SlotKind::BigInt) return Value::Digits(t.Text(at), doc);
  if (s.kind() == SlotKind::String) return Value::DocString(doc, at);
  Json scalar;
  Build(Of(doc), at, scalar);
  return Value::Own(std::move(scalar));
}

// The slot of the member `name` of the object at `at`; 0 (the root, never
// a member) when it has none.
std::uint32_t MemberSlot(const Document& doc, std::uint32_t at, std::string_view name) {
  std::uint32_t found = 0;
  DocMembers(doc, at, [&](std::string_view key, std::uint32_t value) {
    if (SameKey(key, name)) found = value;
    return found == 0;
  });
  return found;
}

}  // namespace

std::shared_ptr<const Document> ParseDocument(std::string_view text, int maxNesting) {
  auto doc = std::make_shared<Document>();
  if (!doc->Read(text, maxNesting)) return nullptr;
  return doc;
}

std::shared_ptr<const Document> ParseLeadingDocument(std::string_view text, int maxNesting, size_t& end,
                                                     std::shared_ptr<const Document> reuse) {
  // Every document is made non-const (below): one no value holds any more
  // can be read again.
  auto doc = reuse && reuse.use_count() == 1 ? std::const_pointer_cast<Document>(std::move(reuse))
                                             : std::make_shared<Document>();
  if (!doc->Read(text, maxNesting, &end)) return nullptr;
  return doc;
}

std::optional<Json> DecodeDocument(std::string_view text, int maxNesting) {
  Document doc;
  if (!doc.Read(text, maxNesting)) return std::nullopt;
  Json out;
  Build(doc, 0, out);
  return out;
}

Value RootOf(const std::shared_ptr<const Document>& doc) { return Wrap(doc, 0); }

std::size_t DocSize(const DocNode& node) { return node.items.size(); }

Value DocReordered(const DocNode& node, const std::vector<std::size_t>& positions) {
  auto view = std::make_shared<DocNode>(DocNode{node.doc, node.at, {}});
  view->items.reserve(positions.size());
  for (std::size_t i : positions) view->items.push_back(node.items[i]);
  return Value::Doc(std::move(view));
}

Value DocAt(const DocNode& node, std::size_t i) { return Wrap(node.doc, node.items[i]); }

Json DocToJson(const DocNode& node) {
  Json out = Json::array();
  auto& items = out.get_ref<Json::array_t&>();
  items.reserve(node.items.size());
  for (std::uint32_t i : node.items) Build(Of(node.doc), i, items.emplace_back());
  return out;
}

std::string_view DocStringText(const std::shared_ptr<const void>& doc, std::uint32_t at) {
  return Of(doc).slots().Text(at);
}

const Json& DocStringJson(const std::shared_ptr<const void>& doc, std::uint32_t at) {
  return Of(doc).StringJson(at);
}

std::size_t DocObjectSize(const std::shared_ptr<const void>& doc, std::uint32_t at) { return MemberCount(Of(doc), at); }

Value DocGet(const std::shared_ptr<const void>& doc, std::uint32_t at, std::string_view name) {
  const std::uint32_t found = MemberSlot(Of(doc), at, name);
  return found == 0 ? Value() : Wrap(doc, found);
}

std::optional<Value> DocFind(const std::shared_ptr<const void>& doc, std::uint32_t at, std::string_view name) {
  const std::uint32_t found = MemberSlot(Of(doc), at, name);
  if (found == 0) return std::nullopt;
  return Wrap(doc, found);
}

void DocForEachMember(const std::shared_ptr<const void>& doc, std::uint32_t at,
                      const std::function<void(std::string_view, const Value&)>& f) {
  DocMembers(Of(doc), at, [&](std::string_view key, std::uint32_t value) {
    f(key, Wrap(doc, value));
    return true;
  });
}

std::optional<std::vector<std::string_view>> DocMemberTexts(const Value& array, std::string_view name) {
  if (array.rep_ != Value::Rep::Doc) return std::nullopt;
  const DocNode& node = array.doc();
  const Document& doc = Of(node.doc);
  const Slots& t = doc.slots();
  std::vector<std::string_view> texts;
  texts.reserve(node.items.size());
  for (std::uint32_t i : node.items) {
    if (t.slots[i].kind() != SlotKind::Object) return std::nullopt;
    const std::uint32_t member = MemberSlot(doc, i, name);
    if (member == 0 || t.slots[member].kind() != SlotKind::String) return std::nullopt;
    texts.push_back(t.Text(member));
  }
  return texts;
}

Json DocObjectToJson(const std::shared_ptr<const void>& doc, std::uint32_t at) {
  Json out;
  Build(Of(doc), at, out);
  return out;
}

}  // namespace orvex::jmespath
