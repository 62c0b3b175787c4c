/*
 * Turns the three checkpoint records into one line of XML and back. To write, a Marshal chains
 * calls on an XmlLine and takes the finished string. To read, an Unmarshal hands parseRoot a
 * lambda that fills the record through XmlFields, and the first bad value ends the reading with an
 * error. The element names of both directions must agree: a number, flag or part list that is not
 * found is no error, so a misspelt name goes unnoticed. Reading judges the form of values; whether
 * the parts make up a plan is left to the records' isValid.
 */
#include "storagetool/transfer/checkpoint_xml.h"

#include <charconv>
#include <climits>
#include <pugixml.hpp>

#include <fmt/format.h>

#include "vltclient/xml_text.h"

namespace orvex::storagetool::transfer {

namespace {

// Builds one line of XML. Character data is escaped, with the double and
// single quotes as numeric references so entity tags survive any reader,
// and every control character (NUL included, which XML itself cannot
// carry) as a numeric reference our reader turns back into the byte: a key
// keeps every byte and the record stays one line.
class XmlLine {
 public:
  // The name goes out unescaped and nesting is not tracked, so callers pass fixed names and close
  // in reverse order what they open. An element written by text, number or flag closes itself.
  XmlLine& open(std::string_view name) {
    out_ += '<';
    out_ += name;
    out_ += '>';
    return *this;
  }
  XmlLine& close(std::string_view name) {
    out_ += "</";
    out_ += name;
    out_ += '>';
    return *this;
  }
  // A value made of the letter a, an ampersand and a newline comes out as a&amp;&#10; between its
  // tags.
  XmlLine& text(std::string_view name, std::string_view value) {
    open(name);
    for (char c : value) {
      switch (c) {
        case '&': out_ += "&amp;"; break;
        case '<': out_ += "&lt;"; break;
        case '>': out_ += "&gt;"; break;
        case '"': out_ += "&#34;"; break;
        case '\'': out_ += "&#39;"; break;
        default:
          // Without the cast, where char is signed, a UTF-8 byte such as 0xC3 would be -61, pass
          // as below 0x20 and be written as a broken reference. Cast, it is 195 and goes out
          // unchanged.
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) out_ += fmt::format("&#{};", int(c));
          else out_ += c;
      }
    }
    return close(name);
  }
  XmlLine& number(std::string_view name, int64_t value) { return text(name, std::to_string(value)); }
  XmlLine& flag(std::string_view name, bool value) { return text(name, value ? "true" : "false"); }
  // Moves the buffer out, so this is the last call on a builder.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Shared by the download and copy records; readObjectInfo reads the same three names back.
void writeObjectInfo(XmlLine& x, const ObjectInfo& info) {
  x.open("ObjectInfo").number("LastModified", info.LastModified).number("Size", info.Size).text("ETag", info.ETag);
  x.close("ObjectInfo");
}

// Reads the children of one element into fields; unknown names are skipped.
class XmlFields {
 public:
  explicit XmlFields(pugi::xml_node node) : node_(node) {}

  // Absence is not tested here, unlike in number and flag: the field is assigned whatever
  // XmlCharacterData gives for the node, so a value it held before is not kept.
  std::string text(const char* name) const { return vltclient::XmlCharacterData(node_.child(name)); }
  common::Result<> number(const char* name, int64_t& out) const {
    pugi::xml_node child = node_.child(name);
    // An absent element is a success that leaves the field at the value it had, for a fresh record
    // its default.
    if (!child) return {};
    std::string value = vltclient::XmlCharacterData(child);
    // The whole value must be one decimal integer. For "12x" parsing stops before the end, an
    // empty value sets ec, and so does a number beyond 64 bits; all three are refused.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (ec != std::errc() || end != value.data() + value.size())
      return common::Fail({fmt::format("invalid value [{}] of element [{}]", value, name)});
    return {};
  }
  common::Result<> number(const char* name, int& out) const {
    // Starts from the current value, so an absent element writes the same number back.
    int64_t wide = out;
    if (auto r = number(name, wide); !r) return r;
    // Cut to int, a huge number would read as a small valid one.
    if (wide < INT_MIN || wide > INT_MAX)
      return common::Fail({fmt::format("invalid value [{}] of element [{}]", wide, name)});
    // The cast loses nothing here: 4294967297, which would be cut to 1, has been refused above.
    out = static_cast<int>(wide);
    return {};
  }
  // Takes exactly four spellings; "TRUE" or an empty element is an error. An absent flag keeps the
  // field's value, which for a new part is false, so the part counts as not done.
  common::Result<> flag(const char* name, bool& out) const {
    pugi::xml_node child = node_.child(name);
    if (!child) return {};
    std::string value = vltclient::XmlCharacterData(child);
    if (value == "true" || value == "1") out = true;
    else if (value == "false" || value == "0") out = false;
    else return common::Fail({fmt::format("invalid value [{}] of element [{}]", value, name)});
    return {};
  }
  // For an absent child the result wraps a null node, in which number, flag and each find nothing
  // and succeed. A record without its FileInfo thus keeps the numbers it had.
  XmlFields child(const char* name) const { return XmlFields(node_.child(name)); }
  template <class Fn>
  common::Result<> each(const char* name, Fn&& fn) const {
    // Visits the elements in document order and stops at the first error. The order matters, since
    // isValid expects the i-th part to carry number i.
    for (pugi::xml_node n : node_.children(name))
      if (auto r = fn(XmlFields(n)); !r) return r;
    return {};
  }

 private:
  // A handle into the tree, not a copy; it must not outlive the document that parseRoot holds.
  pugi::xml_node node_;
};

common::Result<> readObjectInfo(const XmlFields& f, ObjectInfo& info) {
  XmlFields o = f.child("ObjectInfo");
  if (auto r = o.number("LastModified", info.LastModified); !r) return r;
  if (auto r = o.number("Size", info.Size); !r) return r;
  info.ETag = o.text("ETag");
  return {};
}

// Parses `text` and hands the root's fields to `fill`; empty text fills
// nothing.
template <class Fill>
common::Result<> parseRoot(std::string_view text, const char* rootName, Fill&& fill) {
  // Blank text succeeds without calling `fill`, so the record stays as the caller passed it. A
  // default one has no parts and is then refused by isValid.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
  // Older records hold a NUL of a key as the raw byte, where the parser
  // would stop: it is read as the reference it now is written as.
  std::string buffer;
  for (char c : text) {
    if (c == '\0') buffer += "&#0;";
    else buffer += c;
  }
  // Owns the tree until this function returns, so `fill` has to copy out what it keeps.
  pugi::xml_document doc;
  pugi::xml_parse_result parsed =
      doc.load_buffer(buffer.data(), buffer.size(), vltclient::kRawTextParseOptions, pugi::encoding_utf8);
  if (!parsed) return common::Fail({fmt::format("checkpoint is not well-formed XML: {}", parsed.description())});
  pugi::xml_node root = doc.document_element();
  // Keeps a record of one kind from being read as another. As absent elements are mostly
  // tolerated, a download record read as an upload would otherwise come out half empty instead of
  // failing.
  if (std::string_view(root.name()) != rootName)
    return common::Fail({fmt::format("expected root element [{}], got [{}]", rootName, root.name())});
  return fill(XmlFields(root));
}

}  // namespace

std::string Marshal(const UploadFileCheckpoint& r) {
  XmlLine x;
  x.open("UploadFileCheckpoint").text("Bucket", r.Bucket).text("Key", r.Key).text("FileUrl", r.FileUrl);
  // A record without an upload id can be written, but isValid refuses to resume from it.
  if (!r.UploadId.empty()) x.text("UploadId", r.UploadId);
  x.open("FileInfo").number("LastModified", r.FileInfo.LastModified).number("Size", r.FileInfo.Size).close("FileInfo");
  x.open("UploadParts");
  for (const UploadPart& p : r.UploadParts) {
    x.open("UploadPart").number("PartNumber", p.PartNumber).text("ETag", p.ETag).number("Offset", p.Offset);
    x.number("PartSize", p.PartSize).flag("IsCompleted", p.IsCompleted).close("UploadPart");
  }
  x.close("UploadParts").close("UploadFileCheckpoint");
  return x.take();
}

std::string Marshal(const DownloadFileCheckpoint& r) {
  XmlLine x;
  x.open("DownloadFileCheckpoint").text("Bucket", r.Bucket).text("Key", r.Key).text("VersionId", r.VersionId);
  x.text("FileUrl", r.FileUrl);
  writeObjectInfo(x, r.ObjectInfo);
  x.open("TempFileInfo").text("TempFileUrl", r.TempFileInfo.TempFileUrl).number("Size", r.TempFileInfo.Size);
  x.close("TempFileInfo").open("DownloadParts");
  for (const DownloadPart& p : r.DownloadParts) {
    // The end is inclusive: the first ten bytes are RangeStart 0 and RangeEnd 9, where an upload
    // part says Offset 0 and PartSize 10.
    x.open("DownloadPart").number("PartNumber", p.PartNumber).number("RangeStart", p.RangeStart);
    x.number("RangeEnd", p.RangeEnd).flag("IsCompleted", p.IsCompleted).close("DownloadPart");
  }
  x.close("DownloadParts").close("DownloadFileCheckpoint");
  return x.take();
}

std::string Marshal(const CopyObjectCheckpoint& r) {
  XmlLine x;
  x.open("CopyObjectCheckpoint").text("SourceBucket", r.SourceBucket).text("SourceKey", r.SourceKey);
  x.text("SourceVersionId", r.SourceVersionId).text("DestinationBucket", r.DestinationBucket);
  x.text("DestinationKey", r.DestinationKey);
  if (!r.UploadId.empty()) x.text("UploadId", r.UploadId);
  writeObjectInfo(x, r.ObjectInfo);
  x.open("CopyParts");
  for (const CopyPart& p : r.CopyParts) {
    x.open("CopyPart").number("PartNumber", p.PartNumber).text("ETag", p.ETag).number("RangeStart", p.RangeStart);
    x.number("RangeEnd", p.RangeEnd).flag("IsCompleted", p.IsCompleted).close("CopyPart");
  }
  x.close("CopyParts").close("CopyObjectCheckpoint");
  return x.take();
}

// Fields are assigned as they are read, so after an error the record may be partly overwritten and
// must not be used.
common::Result<> Unmarshal(std::string_view text, UploadFileCheckpoint& r) {
  return parseRoot(text, "UploadFileCheckpoint", [&](const XmlFields& f) -> common::Result<> {
    r.Bucket = f.text("Bucket");
    r.Key = f.text("Key");
    r.FileUrl = f.text("FileUrl");
    r.UploadId = f.text("UploadId");
    XmlFields info = f.child("FileInfo");
    if (auto e = info.number("LastModified", r.FileInfo.LastModified); !e) return e;
    if (auto e = info.number("Size", r.FileInfo.Size); !e) return e;
    // Parts are appended below; left in place, old ones would shift the numbering and make the
    // plan invalid.
    r.UploadParts.clear();
    return f.child("UploadParts").each("UploadPart", [&](const XmlFields& p) -> common::Result<> {
      // A fresh part for each element, so nothing carries over from the one before. Without a
      // PartNumber it stays 0, which isValid refuses.
      UploadPart part;
      part.ETag = p.text("ETag");
      if (auto e = p.number("PartNumber", part.PartNumber); !e) return e;
      if (auto e = p.number("Offset", part.Offset); !e) return e;
      if (auto e = p.number("PartSize", part.PartSize); !e) return e;
      if (auto e = p.flag("IsCompleted", part.IsCompleted); !e) return e;
      r.UploadParts.push_back(std::move(part));
      return {};
    });
  });
}

common::Result<> Unmarshal(std::string_view text, DownloadFileCheckpoint& r) {
  return parseRoot(text, "DownloadFileCheckpoint", [&](const XmlFields& f) -> common::Result<> {
    r.Bucket = f.text("Bucket");
    r.Key = f.text("Key");
    r.VersionId = f.text("VersionId");
    r.FileUrl = f.text("FileUrl");
    if (auto e = readObjectInfo(f, r.ObjectInfo); !e) return e;
    XmlFields temp = f.child("TempFileInfo");
    r.TempFileInfo.TempFileUrl = temp.text("TempFileUrl");
    if (auto e = temp.number("Size", r.TempFileInfo.Size); !e) return e;
    r.DownloadParts.clear();
    return f.child("DownloadParts").each("DownloadPart", [&](const XmlFields& p) -> common::Result<> {
      DownloadPart part;
      if (auto e = p.number("PartNumber", part.PartNumber); !e) return e;
      if (auto e = p.number("RangeStart", part.RangeStart); !e) return e;
      if (auto e = p.number("RangeEnd", part.RangeEnd); !e) return e;
      if (auto e = p.flag("IsCompleted", part.IsCompleted); !e) return e;
      // Reached once every value has parsed, so a part with a bad value is never in the list.
      r.DownloadParts.push_back(part);
      return {};
    });
  });
}

common::Result<> Unmarshal(std::string_view text, CopyObjectCheckpoint& r) {
  return parseRoot(text, "CopyObjectCheckpoint", [&](const XmlFields& f) -> common::Result<> {
    r.SourceBucket = f.text("SourceBucket");
    r.SourceKey = f.text("SourceKey");
    r.SourceVersionId = f.text("SourceVersionId");
    r.DestinationBucket = f.text("DestinationBucket");
    r.DestinationKey = f.text("DestinationKey");
    r.UploadId = f.text("UploadId");
    if (auto e = readObjectInfo(f, r.ObjectInfo); !e) return e;
    r.CopyParts.clear();
    return f.child("CopyParts").each("CopyPart", [&](const XmlFields& p) -> common::Result<> {
      CopyPart part;
      part.ETag = p.text("ETag");
      if (auto e = p.number("PartNumber", part.PartNumber); !e) return e;
      if (auto e = p.number("RangeStart", part.RangeStart); !e) return e;
      if (auto e = p.number("RangeEnd", part.RangeEnd); !e) return e;
      if (auto e = p.flag("IsCompleted", part.IsCompleted); !e) return e;
      // The parts keep the order of the text, which is also the order copyInParts later hands to
      // the completion.
      r.CopyParts.push_back(std::move(part));
      return {};
    });
  });
}

}  // namespace orvex::storagetool::transfer
