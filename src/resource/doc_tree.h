// A decoded API document as a graph of shared nodes. Reference resolution
// stores the document's own node (not a copy) in the map that holds a "$ref",
// so one definition reached from several places is one node, and what one
// walk writes into it is seen by every later walk.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::resource {

class DocNode {
 public:
  enum class Kind : std::uint8_t { Null, Boolean, Number, Text, List, Map };

  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<DocNode*> items;                             // List
  std::map<std::string, DocNode*, std::less<>> members;  // Map; values never null

  bool IsMap() const { return kind == Kind::Map; }
  bool IsList() const { return kind == Kind::List; }
  bool IsText() const { return kind == Kind::Text; }

  // The member `key` of a map, or nullptr (absent, or this is no map).
  DocNode* Get(std::string_view key) const;
  // The member when it has the asked kind, else nullptr / nullopt.
  DocNode* MapAt(std::string_view key) const;
  DocNode* ListAt(std::string_view key) const;
  const std::string* TextAt(std::string_view key) const;
  std::optional<double> NumberAt(std::string_view key) const;
  std::optional<bool> BoolAt(std::string_view key) const;
};

// Owns every node of one document; nodes live as long as the tree.
class DocTree {
 public:
  // Documents nested deeper than this are refused when decoded, so that no
  // later walk over the tree can exhaust the stack.
  static constexpr int kMaxNesting = 512;

  DocNode* NewNode(DocNode::Kind kind);
  DocNode* NewText(std::string text);
  // A new map holding the members of `from` (the member nodes are shared).
  DocNode* ShallowCopy(const DocNode& from);

  DocNode* root = nullptr;

 private:
  std::deque<DocNode> arena_;
};

// Decodes JSON text. Errors: a plain error with the decoder's text.
common::Result<std::unique_ptr<DocTree>> ParseDocTree(std::string_view bytes);

// The JSON value of a node (maps with sorted keys). REQUIRES: node != nullptr.
nlohmann::ordered_json NodeToJson(const DocNode& node);

// The walk of Part-style lookup paths: `path` split at `sep`, each head a map
// key or "key[index]"; nullptr when a step is missing.
DocNode* FindByPath(DocNode* value, std::string_view path, char sep);

// The last "/"-separated piece of a reference text.
std::string_view LastRefPiece(std::string_view ref);

}  // namespace orvex::resource
