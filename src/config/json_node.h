// Two read-only views of a decoded JSON value with one interface, so that the
// decoders of the configuration files are written once: TreeNode over a
// parsed nlohmann value, SlotNode over the flat slots of the one-pass reader
// (which reads a large config.json several times faster).
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "jmespath/document_reader.h"

namespace orvex::config {

class TreeNode {
 public:
  explicit TreeNode(const nlohmann::ordered_json& v) : v_(&v) {}

  bool is_null() const { return v_->is_null(); }
  bool is_object() const { return v_->is_object(); }
  bool is_array() const { return v_->is_array(); }
  bool is_string() const { return v_->is_string(); }
  bool is_boolean() const { return v_->is_boolean(); }
  bool is_number_integer() const { return v_->is_number_integer(); }
  bool is_number_unsigned() const { return v_->is_number_unsigned(); }
  bool is_number_float() const { return v_->is_number_float(); }
  // REQUIRES: the matching is_ above.
  std::string_view string() const { return v_->get_ref<const std::string&>(); }
  bool boolean() const { return v_->get<bool>(); }
  long long integer() const { return v_->get<long long>(); }
  unsigned long long unsigned_integer() const { return v_->get<unsigned long long>(); }
  // Elements of an array or members of an object.
  size_t size() const { return v_->size(); }
  const nlohmann::ordered_json& json() const { return *v_; }

  // f(key, value) for each member of an object, in order, until f fails.
  template <class F>
  common::Result<void> EachMember(F&& f) const {
    for (auto it = v_->begin(); it != v_->end(); ++it) {
      if (auto r = f(std::string_view(it.key()), TreeNode(it.value())); !r) return r;
    }
    return {};
  }
  // f(index, element) for each element of an array, until f fails.
  template <class F>
  common::Result<void> EachElement(F&& f) const {
    for (size_t i = 0; i < v_->size(); ++i) {
      if (auto r = f(i, TreeNode((*v_)[i])); !r) return r;
    }
    return {};
  }

 private:
  const nlohmann::ordered_json* v_;
};

class SlotNode {
 public:
  // REQUIRES: `slots` outlives the node and `at` indexes one of its values.
  SlotNode(const jmespath::Slots& slots, std::uint32_t at) : t_(&slots), at_(at) {}

  bool is_null() const { return kind() == jmespath::SlotKind::Null; }
  bool is_object() const { return kind() == jmespath::SlotKind::Object; }
  bool is_array() const { return kind() == jmespath::SlotKind::Array; }
  bool is_string() const { return kind() == jmespath::SlotKind::String; }
  bool is_boolean() const { return kind() == jmespath::SlotKind::True || kind() == jmespath::SlotKind::False; }
  bool is_number_integer() const { return kind() == jmespath::SlotKind::Int || is_number_unsigned(); }
  bool is_number_unsigned() const { return kind() == jmespath::SlotKind::Uint; }
  // An integer beyond 64 bits reads as the library reads it: a decimal number.
  bool is_number_float() const { return kind() == jmespath::SlotKind::Double || kind() == jmespath::SlotKind::BigInt; }
  std::string_view string() const { return t_->Text(at_); }
  bool boolean() const { return kind() == jmespath::SlotKind::True; }
  long long integer() const { return static_cast<long long>(slot().number<std::int64_t>()); }
  unsigned long long unsigned_integer() const { return slot().number<std::uint64_t>(); }
  size_t size() const { return slot().count(); }

  // As TreeNode::EachMember. A repeated key is visited once, in its first
  // place with its last value, as the library's reader keeps it.
  template <class F>
  common::Result<void> EachMember(F&& f) const {
    std::vector<std::pair<std::string_view, std::uint32_t>> members;
    members.reserve(size());
    std::unordered_map<std::string_view, size_t> index;
    for (std::uint32_t i = at_ + 1, k = 0; k < size(); ++k) {
      const std::string_view key = t_->Text(i);
      const std::uint32_t value = i + 1;
      i = t_->Next(value);
      size_t found = members.size();
      if (members.size() < kScanLimit) {
        for (size_t m = 0; m < members.size() && found == members.size(); ++m) {
          if (members[m].first == key) found = m;
        }
      } else {
        if (index.empty()) {
          for (size_t m = 0; m < members.size(); ++m) index.emplace(members[m].first, m);
        }
        found = index.emplace(key, members.size()).first->second;
      }
      if (found == members.size()) {
        members.emplace_back(key, value);
      } else {
        members[found].second = value;
      }
    }
    for (const auto& [key, value] : members) {
      if (auto r = f(key, SlotNode(*t_, value)); !r) return r;
    }
    return {};
  }
  template <class F>
  common::Result<void> EachElement(F&& f) const {
    size_t n = 0;
    for (std::uint32_t i = at_ + 1; i < slot().end(); i = t_->Next(i), ++n) {
      if (auto r = f(n, SlotNode(*t_, i)); !r) return r;
    }
    return {};
  }

 private:
  // Objects up to this size find a repeated key by a scan, larger ones by a hash.
  static constexpr size_t kScanLimit = 16;

  const jmespath::Slot& slot() const { return t_->slots[at_]; }
  jmespath::SlotKind kind() const { return slot().kind(); }

  const jmespath::Slots* t_;
  std::uint32_t at_;
};

// The kind of a value as errors name it.
template <class Node>
std::string_view KindName(const Node& v) {
  if (v.is_null()) return "null";
  if (v.is_object()) return "an object";
  if (v.is_array()) return "an array";
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number_float()) return "a decimal number";
  return "a number";
}

}  // namespace orvex::config
