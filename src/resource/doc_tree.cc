/*
 * Turns JSON text into nodes held by one tree, then offers lookups, path walks and conversion back
 * to JSON. ParseDocTree feeds decoder events to a builder, which creates nodes through the tree
 * and links them by raw pointer, so a node pointer is good only while its DocTree lives. The typed
 * getters all go through Get and answer alike for an absent member and one of another kind. Since
 * nodes may later be shared, or even linked in a cycle, NodeToJson bounds its own walk rather than
 * relying on the nesting limit applied while decoding.
 */
#include "resource/doc_tree.h"

#include <charconv>

#include "resource/json_read.h"

namespace orvex::resource {

namespace {

using Json = nlohmann::json;

// Builds the node graph straight from the decoder's events, with an explicit
// stack, so neither decoding nor freeing recurses over the input's depth.
class TreeBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit TreeBuilder(DocTree& tree) : tree_(tree) {}

  bool null() override { return put(tree_.NewNode(DocNode::Kind::Null)); }
  bool boolean(bool v) override {
    DocNode* n = tree_.NewNode(DocNode::Kind::Boolean);
    n->boolean = v;
    return put(n);
  }
  // All three number events end as a double, so integers beyond 2^53 are rounded: 9007199254740993
  // is kept as 9007199254740992.
  bool number_integer(number_integer_t v) override { return number(static_cast<double>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v)); }
  bool number_float(number_float_t v, const string_t&) override { return number(v); }
  bool string(string_t& v) override { return put(tree_.NewText(std::move(v))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(DocNode::Kind::Map); }
  bool key(string_t& k) override {
    // The name waits in the slot of the innermost open map until the value event arrives and put()
    // uses it.
    keys_.back() = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(DocNode::Kind::List); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = DecoderText(ex.what());
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool number(double v) {
    DocNode* n = tree_.NewNode(DocNode::Kind::Number);
    n->number = v;
    return put(n);
  }
  // Links a finished scalar or a just-opened container to the innermost open container. With
  // nothing open the node is the root, so a document that is only `5` is accepted.
  bool put(DocNode* n) {
    if (stack_.empty()) {
      tree_.root = n;
      return true;
    }
    DocNode* parent = stack_.back();
    if (parent->IsList()) {
      parent->items.push_back(n);
    } else {
      parent->members.insert_or_assign(keys_.back(), n);  // a repeated key: the last wins
    }
    return true;
  }
  bool open(DocNode::Kind kind) {
    // Tested before the node is created: with 512 containers open, the 513th is refused. Returning
    // false stops the decoder without a parse_error event, so the message has to be stored here.
    if (static_cast<int>(stack_.size()) >= DocTree::kMaxNesting) {
      error_ = "the document is nested too deeply";
      return false;
    }
    DocNode* n = tree_.NewNode(kind);
    // Must come before the push, while the parent is still on top of the stack; otherwise the node
    // would be linked into itself.
    put(n);
    stack_.push_back(n);
    // Lists get a slot too, though they never use it, so that keys_.back() always belongs to
    // stack_.back() and close() can pop both.
    keys_.emplace_back();
    return true;
  }
  bool close() {
    stack_.pop_back();
    keys_.pop_back();
    return true;
  }

  DocTree& tree_;
  std::vector<DocNode*> stack_;
  std::vector<std::string> keys_;
  std::string error_;
};

constexpr int kMaxValueDepth = 64;
constexpr int kMaxValueNodes = 100000;

// `budget` is one counter shared by the whole walk, while `depth` counts only the current branch.
// Depths 0 to 64 are written and anything deeper becomes null; after 100000 nodes the rest become
// null as well. This is what ends the walk on a cyclic graph and limits the output when one shared
// node is reached many times.
nlohmann::ordered_json toJson(const DocNode& node, int depth, int& budget) {
  if (depth > kMaxValueDepth || --budget < 0) return nullptr;
  switch (node.kind) {
    case DocNode::Kind::Null:
      return nullptr;
    case DocNode::Kind::Boolean:
      return node.boolean;
    case DocNode::Kind::Number:
      return node.number;
    case DocNode::Kind::Text:
      return node.text;
    case DocNode::Kind::List: {
      nlohmann::ordered_json out = nlohmann::ordered_json::array();
      for (const DocNode* item : node.items) out.push_back(toJson(*item, depth + 1, budget));
      return out;
    }
    case DocNode::Kind::Map: {
      nlohmann::ordered_json out = nlohmann::ordered_json::object();
      for (const auto& [k, v] : node.members) out[k] = toJson(*v, depth + 1, budget);
      return out;
    }
  }
  return nullptr;
}

// Accepts an optional leading '+', which from_chars itself rejects, and requires the whole text to
// be consumed: "+2" gives 2, while "2x" and "+" fail. A negative number parses, so the caller has
// to check the range.
bool parseIndex(std::string_view text, long long& out) {
  if (text.empty()) return false;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return ec == std::errc() && ptr == digits.data() + digits.size();
}

}  // namespace

DocNode* DocNode::Get(std::string_view key) const {
  if (kind != Kind::Map) return nullptr;
  auto it = members.find(key);
  return it == members.end() ? nullptr : it->second;
}

DocNode* DocNode::MapAt(std::string_view key) const {
  DocNode* n = Get(key);
  return n && n->IsMap() ? n : nullptr;
}

DocNode* DocNode::ListAt(std::string_view key) const {
  DocNode* n = Get(key);
  return n && n->IsList() ? n : nullptr;
}

// The pointer leads into the node itself, so an empty text (non-null) can be told from a missing
// one (nullptr).
const std::string* DocNode::TextAt(std::string_view key) const {
  DocNode* n = Get(key);
  return n && n->IsText() ? &n->text : nullptr;
}

std::optional<double> DocNode::NumberAt(std::string_view key) const {
  DocNode* n = Get(key);
  if (n && n->kind == Kind::Number) return n->number;
  return std::nullopt;
}

std::optional<bool> DocNode::BoolAt(std::string_view key) const {
  DocNode* n = Get(key);
  if (n && n->kind == Kind::Boolean) return n->boolean;
  return std::nullopt;
}

DocNode* DocTree::NewNode(DocNode::Kind kind) {
  // A deque does not move its elements when it grows at the end, which keeps all earlier node
  // pointers valid; a vector would not.
  DocNode& n = arena_.emplace_back();
  n.kind = kind;
  return &n;
}

DocNode* DocTree::NewText(std::string text) {
  DocNode* n = NewNode(DocNode::Kind::Text);
  n->text = std::move(text);
  return n;
}

// Adding or replacing a member in the copy leaves `from` alone, but a change inside a member node
// shows through both. A `from` that is not a map gives an empty map.
DocNode* DocTree::ShallowCopy(const DocNode& from) {
  DocNode* n = NewNode(DocNode::Kind::Map);
  n->members = from.members;
  return n;
}

common::Result<std::unique_ptr<DocTree>> ParseDocTree(std::string_view bytes) {
  auto tree = std::make_unique<DocTree>();
  TreeBuilder builder(*tree);
  bool ok = false;
  try {
    ok = Json::sax_parse(bytes.begin(), bytes.end(), &builder);
  } catch (const std::exception& ex) {  // the decoder reports through the handler; this is a safety net
    return common::Fail(common::CliErrorType{ex.what()});
  }
  // `ok` is needed besides the root, because the root is set as soon as the outermost container
  // opens and is therefore present even when decoding stops halfway.
  if (!ok || tree->root == nullptr) {
    std::string why = builder.error().empty() ? std::string("invalid JSON document") : builder.error();
    return common::Fail(common::CliErrorType{std::move(why)});
  }
  return tree;
}

nlohmann::ordered_json NodeToJson(const DocNode& node) {
  int budget = kMaxValueNodes;
  return toJson(node, 0, budget);
}

// With '.', "a.b[1].c" takes member a, then item 1 of its list b, then member c. A path that
// starts with the separator is not split but looked up whole as one key.
DocNode* FindByPath(DocNode* value, std::string_view path, char sep) {
  while (true) {
    size_t pos = path.find(sep);
    std::string_view head = (pos == std::string_view::npos || pos == 0) ? path : path.substr(0, pos);
    DocNode* found = nullptr;
    if (head.ends_with(']')) {
      size_t lb = head.find('[');
      if (lb == std::string_view::npos) return nullptr;
      // The index runs from the first '[' to the final ']', so "k[0][1]" yields "0][1", which is
      // no number, and the walk ends with nullptr.
      long long index = 0;
      if (!parseIndex(head.substr(lb + 1, head.size() - lb - 2), index)) return nullptr;
      // The part before '[' holds no further index, so this recursion goes just one level deep.
      DocNode* list = FindByPath(value, head.substr(0, lb), sep);
      if (!list || !list->IsList() || index < 0 || index >= static_cast<long long>(list->items.size())) {
        return nullptr;
      }
      found = list->items[static_cast<size_t>(index)];
    } else {
      if (!value) return nullptr;
      found = value->Get(head);
      if (!found) return nullptr;
    }
    if (head.size() == path.size()) return found;
    value = found;
    path = path.substr(pos + 1);
  }
}

// "#/definitions/Pet" gives "Pet"; a text without '/' comes back whole. The result is a view into
// `ref` and must not outlive it.
std::string_view LastRefPiece(std::string_view ref) {
  size_t pos = ref.rfind('/');
  return pos == std::string_view::npos ? ref : ref.substr(pos + 1);
}

}  // namespace orvex::resource
