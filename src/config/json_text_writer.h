// Writes JSON text value by value, exactly as RenderCompact renders the same
// value (indent < 0) or as that rendering re-indented for display: one
// member or element a line, `indent` blanks a level, ": " after keys, empty
// objects and lists as "{}" and "[]". For records written straight to text
// without a tree between.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvex::config {

class JsonTextWriter {
 public:
  explicit JsonTextWriter(int indent) : indent_(indent) {}

  // A member of the open object: its key, then exactly one value.
  void Key(std::string_view key);
  // Values: at the top, after a Key, or as elements of an open list.
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void String(std::string_view s);
  void Int(long long v);
  void Bool(bool v) { BeforeValue(); out_ += v ? "true" : "false"; }

  // Room for `bytes` of text: a large record written at once then grows
  // without copying what it holds again and again.
  void Reserve(size_t bytes) { out_.reserve(bytes); }
  // The text written so far.
  std::string Take() { return std::move(out_); }

 private:
  void BeforeValue();
  void NewLine();
  void Open(char c);
  void Close(char c);
  void Quoted(std::string_view s);

  std::string out_;
  int indent_;
  std::vector<bool> empty_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace orvex::config
