#include "jmespath/document.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "jmespath/document_reader.h"
#include "jmespath/value.h"

namespace orvex::jmespath {

class Document {
 public:
  bool Read(std::string_view text, int maxNesting) { return ReadSlots(text, maxNesting, slots_); }
  const Slots& slots() const { return slots_; }

 private:
  Slots slots_;
};

struct DocNode {
  std::shared_ptr<const Document> doc;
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
  for (std::uint32_t k = 0; k < t.slots[at].count; ++k) {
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
  if (t.slots[at].count <= kScanLimit) {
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
  seen.reserve(t.slots[at].count);
  Members(t, at, [&](std::string_view key, std::uint32_t) {
    repeated = !seen.insert(key).second;
    return !repeated;
  });
  return repeated;
}

// Whether any object repeats a key (the library's reader merges them, which
// a search in place would not). The slots of objects are visited in order.
bool AnyRepeatedKey(const Slots& t) {
  for (std::uint32_t i = 0; i < t.slots.size(); ++i) {
    if (t.slots[i].kind() == SlotKind::Object && HasRepeatedKey(t, i)) return true;
  }
  return false;
}

// The library's value of the slot at `at`; a repeated key keeps its first
// place and its last value, as the library's reader does. With `uniqueKeys`
// (a parsed Document, which holds none) members are appended unchecked.
void Build(const Slots& t, std::uint32_t at, Json& out, bool uniqueKeys) {
  const Slot& s = t.slots[at];
  switch (s.kind()) {
    case SlotKind::Null: out = nullptr; return;
    case SlotKind::False: out = false; return;
    case SlotKind::True: out = true; return;
    case SlotKind::Int: out = s.i; return;
    case SlotKind::Uint: out = s.u; return;
    case SlotKind::Double: out = s.d; return;
    case SlotKind::String: out = std::string(t.Text(at)); return;
    case SlotKind::Array: {
      out = Json::array();
      auto& items = out.get_ref<Json::array_t&>();
      items.reserve(s.count);
      for (std::uint32_t i = at + 1; i < s.end(); i = t.Next(i)) Build(t, i, items.emplace_back(), uniqueKeys);
      return;
    }
    case SlotKind::Object: {
      out = Json::object();
      // The library's ordered map is a vector of members: append to it, as
      // the keys are checked here.
      auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
      members.reserve(s.count);
      if (uniqueKeys) {
        Members(t, at, [&](std::string_view key, std::uint32_t value) {
          Build(t, value, members.emplace_back(std::string(key), Json()).second, true);
          return true;
        });
        return;
      }
      std::vector<std::string_view> keys;
      std::unordered_map<std::string_view, size_t> index;
      Members(t, at, [&](std::string_view key, std::uint32_t value) {
        size_t where = keys.size();
        if (keys.size() < kScanLimit) {
          for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) where = i;
          }
        } else {
          if (index.empty()) {
            for (size_t i = 0; i < keys.size(); ++i) index.emplace(keys[i], i);
          }
          where = index.emplace(key, keys.size()).first->second;
        }
        if (where == keys.size()) {
          keys.push_back(key);
          members.emplace_back(std::string(key), Json());
        }
        Build(t, value, members[where].second, false);
        return true;
      });
      return;
    }
  }
}

// The value of the slot for the evaluator: containers read in place,
// scalars as plain JSON.
Value Wrap(const std::shared_ptr<const Document>& doc, std::uint32_t at) {
  const Slots& t = doc->slots();
  const Slot& s = t.slots[at];
  if (s.kind() == SlotKind::Object) return Value::Doc(std::make_shared<DocNode>(DocNode{doc, at, {}}));
  if (s.kind() == SlotKind::Array) {
    auto node = std::make_shared<DocNode>(DocNode{doc, at, {}});
    node->items.reserve(s.count);
    for (std::uint32_t i = at + 1; i < s.end(); i = t.Next(i)) node->items.push_back(i);
    return Value::Doc(std::move(node));
  }
  Json scalar;
  Build(t, at, scalar, true);
  return Value::Own(std::move(scalar));
}

}  // namespace

std::shared_ptr<const Document> ParseDocument(std::string_view text, int maxNesting) {
  auto doc = std::make_shared<Document>();
  if (!doc->Read(text, maxNesting) || AnyRepeatedKey(doc->slots())) return nullptr;
  return doc;
}

std::optional<Json> DecodeDocument(std::string_view text, int maxNesting) {
  Slots slots;
  if (!ReadSlots(text, maxNesting, slots)) return std::nullopt;
  Json out;
  Build(slots, 0, out, false);
  return out;
}

Value RootOf(const std::shared_ptr<const Document>& doc) { return Wrap(doc, 0); }

bool DocIsObject(const DocNode& node) { return node.doc->slots().slots[node.at].kind() == SlotKind::Object; }

std::size_t DocSize(const DocNode& node) {
  return DocIsObject(node) ? node.doc->slots().slots[node.at].count : node.items.size();
}

Value DocReordered(const DocNode& node, const std::vector<std::size_t>& positions) {
  auto view = std::make_shared<DocNode>(DocNode{node.doc, node.at, {}});
  view->items.reserve(positions.size());
  for (std::size_t i : positions) view->items.push_back(node.items[i]);
  return Value::Doc(std::move(view));
}

Value DocAt(const DocNode& node, std::size_t i) { return Wrap(node.doc, node.items[i]); }

Value DocGet(const DocNode& node, std::string_view name) {
  std::uint32_t found = 0;
  Members(node.doc->slots(), node.at, [&](std::string_view key, std::uint32_t value) {
    if (key == name) found = value;
    return found == 0;
  });
  return found == 0 ? Value() : Wrap(node.doc, found);
}

void DocForEachMember(const DocNode& node, const std::function<void(std::string_view, const Value&)>& f) {
  Members(node.doc->slots(), node.at, [&](std::string_view key, std::uint32_t value) {
    f(key, Wrap(node.doc, value));
    return true;
  });
}

Json DocToJson(const DocNode& node) {
  Json out;
  if (DocIsObject(node)) {
    Build(node.doc->slots(), node.at, out, true);
    return out;
  }
  out = Json::array();
  auto& items = out.get_ref<Json::array_t&>();
  items.reserve(node.items.size());
  for (std::uint32_t i : node.items) Build(node.doc->slots(), i, items.emplace_back(), true);
  return out;
}

}  // namespace orvex::jmespath
