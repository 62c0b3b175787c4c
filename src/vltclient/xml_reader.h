// Reading reply documents by element local name: namespaces and prefixes are
// ignored, unknown elements skipped, missing ones left at zero. Conversion
// failures are collected on the document, so decoders read fields plainly and
// ask for the verdict once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "vltclient/client_error.h"
#include "vltclient/model_base.h"

namespace orvex::vltclient {

class XmlNode {
 public:
  XmlNode() = default;
  XmlNode(pugi::xml_node node, std::shared_ptr<std::string> error) : node_(node), error_(std::move(error)) {}

  explicit operator bool() const { return static_cast<bool>(node_); }
  // The element's name without its namespace prefix.
  std::string_view name() const;
  // The first element at `path` ("TagSet>Tag": Tag inside TagSet), or a null node.
  XmlNode child(std::string_view path) const;
  // Every element at `path`, in document order.
  std::vector<XmlNode> children(std::string_view path) const;
  // The namespace URI the element's prefix (or the default namespace) is
  // bound to in scope, "" when none.
  std::string namespaceUri() const;
  // The character data, entities resolved (a NUL reference too), nothing
  // trimmed.
  std::string text() const;
  std::string text(std::string_view path) const { return child(path).text(); }
  // The attribute whose local name is `localName`, whatever its prefix.
  std::string attribute(std::string_view localName) const;

  // Decimal numbers, blanks around ignored, empty 0; others fail the document.
  int64_t int64(std::string_view path) const;
  int int32(std::string_view path) const;
  // true/false in the usual spellings, empty false; others fail the document.
  bool boolean(std::string_view path) const;
  // An RFC 3339 date-time; a missing element is the zero time, any other
  // text (empty included) fails the document.
  TimePoint time(std::string_view path) const;

  // Marks the whole document as failed (the first failure is kept).
  void fail(std::string message) const;

 private:
  pugi::xml_node node_;
  std::shared_ptr<std::string> error_;
};

class XmlDocument {
 public:
  // Fails with the parser's reason when `body` is not well-formed XML or has no element.
  static Result<XmlDocument> parse(std::string_view body);
  XmlNode root() const { return XmlNode(doc_->document_element(), error_); }
  // The first conversion failure of any decoder, or success.
  Result<void> verdict() const;

 private:
  std::shared_ptr<pugi::xml_document> doc_;
  std::shared_ptr<std::string> error_;
};

// Fails unless the root's local name is `name`.
Result<void> expectRoot(const XmlNode& root, std::string_view name);

// The boolean words 1, t, T, TRUE, true, True and 0, f, F, FALSE, false,
// False; false for any other text, leaving `out` alone.
bool parseBoolWord(std::string_view text, bool& out);

// RFC 3339 date-time with optional fraction (kept to the microsecond) and
// zone (Z or +hh:mm), years 0000 to 9999; false when malformed.
bool parseRfc3339(std::string_view text, TimePoint& out);

}  // namespace orvex::vltclient
