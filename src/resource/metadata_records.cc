/*
 * Turns the cached metadata records into JSON file content and back. Each GetBytes first stamps
 * the record with the current time, then builds an ordered object, so keys appear in the file in
 * the order they are assigned. Each Parse runs its field reading inside parseRecord, where the
 * small readers throw on a wrong type and the exception becomes an error result; on success it
 * returns the stored time. A missing key and a null read the same, as an empty value. After a
 * failed Parse a record may be partly filled and should not be used.
 */
#include "resource/metadata_records.h"

#include <charconv>
#include <chrono>

#include "common/build_settings.h"
#include "common/text.h"
#include "resource/json_read.h"

namespace orvex::resource {

namespace {

using OJson = nlohmann::ordered_json;

// Decodes `bytes` and runs `fill` on the object; every failure becomes a plain
// error and a returned time of 0.
template <class Fill>
common::Result<std::int64_t> parseRecord(std::string_view bytes, Fill fill) {
  auto doc = DecodeJson(bytes);
  if (!doc) return common::Fail(doc.error());
  if (!doc->is_object()) return common::Fail(common::CliErrorType{"the metadata file is not a JSON object"});
  try {
    // The JSON library's type errors and the runtime errors thrown by the readers below both leave
    // fill as exceptions and are caught here, so fill needs no checks of its own for simple
    // fields.
    return fill(*doc);
  } catch (const std::exception& ex) {
    return common::Fail(common::CliErrorType{ex.what()});
  }
}

// Null gives an empty list, any other value that is not an array throws, and so does an element
// that is not text.
std::vector<std::string> textList(const OJson& v, std::string_view key) {
  std::vector<std::string> out;
  if (v.is_null()) return out;
  if (!v.is_array()) throw std::runtime_error(std::string(key) + " is not a list");
  for (const auto& e : v) out.push_back(e.get<std::string>());
  return out;
}

// Returns a reference into obj, or to one shared null, so obj must outlive the result. On a value
// that is not an object find returns end, which gives null as well.
const OJson& member(const OJson& obj, const char* key) {
  static const OJson kNull;
  auto it = obj.find(key);
  return it == obj.end() ? kNull : *it;
}

// A missing or null field becomes empty text; a number or another type throws instead of being
// converted.
std::string text(const OJson& obj, const char* key) {
  const OJson& v = member(obj, key);
  return v.is_null() ? std::string() : v.get<std::string>();
}

std::int64_t integer(const OJson& obj, const char* key) {
  const OJson& v = member(obj, key);
  return v.is_null() ? 0 : v.get<std::int64_t>();
}

bool boolean(const OJson& obj, const char* key) {
  const OJson& v = member(obj, key);
  return v.is_null() ? false : v.get<bool>();
}

// Empty text is not decimal, so an empty version segment is compared as text.
bool isDecimal(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Decimal texts of any length compare by value without overflowing.
int compareDecimal(std::string_view a, std::string_view b) {
  // For a segment of zeros only, find_first_not_of returns npos; min cuts that to the length, so
  // "0" and "000" both become empty and compare equal.
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  // Without leading zeros the longer number is the larger: "12" is above "9" by length alone.
  // Equal lengths can be compared as text.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

// Whole seconds since the system clock's epoch; the cast drops the fraction.
std::int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Compares segment by segment and the first difference decides: 4.3.9 is less than 4.3.12, because
// 9 is less than 12 as a number. The order is strict, so equal versions give false.
bool VersionLess(std::string_view a, std::string_view b) {
  auto sa = common::Split(a, '.');
  auto sb = common::Split(b, '.');
  size_t n = std::min(sa.size(), sb.size());
  for (size_t i = 0; i < n; ++i) {
    // Numbers are used only when both segments are decimal; "12" against "12-beta" is compared as
    // text. Segments such as "01" and "1" count as equal and the loop goes on.
    if (isDecimal(sa[i]) && isDecimal(sb[i])) {
      int c = compareDecimal(sa[i], sb[i]);
      if (c != 0) return c < 0;
    } else if (sa[i] != sb[i]) {
      return sa[i] < sb[i];
    }
  }
  // All shared segments are equal, so the shorter version is the lesser: 4.3 comes before 4.3.0.
  return sa.size() < sb.size();
}

// ---- ServiceList ------------------------------------------------------------

common::Result<std::string> ServiceList::GetBytes() {
  // Encoding changes the record as well as the output: an old copy that is encoded again carries
  // the current time from then on.
  UpdateTime = NowSeconds();
  OJson out = OJson::object();
  out["description"] = Description;
  out["updateTime"] = UpdateTime;
  // An empty list is left out instead of written as [], so Parse sets HasItems to false when it
  // reads the file back.
  if (!Items.empty()) {
    OJson items = OJson::array();
    for (const auto& s : Items) {
      OJson item = OJson::object();
      item["Service"] = OJson{{"Text", s.Service.Text}, {"Description", s.Service.Description}};
      item["Category"] = s.Category;
      item["IsGlobal"] = s.IsGlobal;
      items.push_back(std::move(item));
    }
    out["items"] = std::move(items);
  }
  if (!GlobalServer.empty()) out["globalServer"] = GlobalServer;
  return EncodeFileJson(out);
}

common::Result<std::int64_t> ServiceList::Parse(std::string_view bytes) {
  return parseRecord(bytes, [this](const OJson& doc) -> common::Result<std::int64_t> {
    Description = text(doc, "description");
    UpdateTime = integer(doc, "updateTime");
    Items.clear();
    const OJson& items = member(doc, "items");
    // Tells a file with an empty "items" list from one with none; Items is empty in both cases.
    HasItems = items.is_array();
    if (!items.is_null() && !items.is_array()) throw std::runtime_error("items is not a list");
    // get_ref throws on a value that is not an array, so a missing or null list is replaced by an
    // empty one to loop over.
    for (const auto& item : HasItems ? items.get_ref<const OJson::array_t&>() : OJson::array_t{}) {
      ServiceDefinition s;
      const OJson& svc = member(item, "Service");
      // An entry whose "Service" is not an object is kept, with both texts empty.
      if (svc.is_object()) {
        s.Service.Text = text(svc, "Text");
        s.Service.Description = text(svc, "Description");
      }
      s.Category = text(item, "Category");
      s.IsGlobal = boolean(item, "IsGlobal");
      Items.push_back(std::move(s));
    }
    GlobalServer = textList(member(doc, "globalServer"), "globalServer");
    return UpdateTime;
  });
}

// ---- OperationList ----------------------------------------------------------

common::Result<std::string> OperationList::GetBytes() {
  UpdateTime = NowSeconds();
  OJson out = OJson::object();
  out["updateTime"] = UpdateTime;
  out["isMultiple"] = IsMultiple;
  if (!ApiList.empty()) {
    OJson list = OJson::object();
    for (const auto& [key, op] : ApiList) {
      // Must start as an object: an operation without suggestions is then written as {}, whereas a
      // null would make Parse refuse the whole file.
      OJson suggests = OJson::object();
      for (const auto& [v, s] : op.Suggests) suggests[v] = s;
      list[key] = OJson{{"Name", op.Name}, {"Versions", op.Versions}, {"Suggests", std::move(suggests)}};
    }
    out["apiList"] = std::move(list);
  }
  return EncodeFileJson(out);
}

common::Result<std::int64_t> OperationList::Parse(std::string_view bytes) {
  return parseRecord(bytes, [this](const OJson& doc) -> common::Result<std::int64_t> {
    const OJson& list = member(doc, "apiList");
    // A list without operations counts as an error, unlike in ServiceList, where it is a valid
    // result.
    if (!list.is_object() || list.empty()) {
      return common::Fail(common::CliErrorType{"no APIs available in the metadata file"});
    }
    std::map<std::string, OperationDefinition> ops;
    for (const auto& [key, entry] : list.items()) {
      // An entry that is not an object yields null here. The conditional produces a temporary,
      // which the const reference keeps alive to the end of the iteration.
      const OJson& versions = entry.is_object() ? member(entry, "Versions") : OJson();
      const OJson& suggests = entry.is_object() ? member(entry, "Suggests") : OJson();
      // One bad entry refuses the whole file; an operation is not skipped, as it would then
      // silently seem not to exist.
      if (!entry.is_object() || text(entry, "Name").empty() || !versions.is_array() || !suggests.is_object()) {
        return common::Fail(common::CliErrorType{"API metadata format is invalid"});
      }
      OperationDefinition op;
      op.Name = text(entry, "Name");
      op.Versions = textList(versions, "Versions");
      for (const auto& [v, s] : suggests.items()) op.Suggests[v] = s.get<std::string>();
      ops[key] = std::move(op);
    }
    // Set only after every entry has passed, so a bad entry leaves the list held before unchanged.
    UpdateTime = integer(doc, "updateTime");
    IsMultiple = boolean(doc, "isMultiple");
    ApiList = std::move(ops);
    return UpdateTime;
  });
}

// ---- EndpointList -----------------------------------------------------------

bool EndpointList::IsUsable() const {
  if (GroupList.empty()) return false;
  // One group with no Endpoints rejects the whole list, even if its single Endpoint is set.
  for (const auto& g : GroupList) {
    if (g.Endpoints.empty()) return false;
  }
  return true;
}

common::Result<std::string> EndpointList::GetBytes() {
  UpdateTime = NowSeconds();
  OJson out = OJson::object();
  out["service"] = Service;
  if (GroupList.empty()) {
    // Written as null where the other lists drop the key; Parse refuses both alike as having no
    // endpoint.
    out["groupInfo"] = nullptr;
  } else {
    OJson groups = OJson::array();
    for (const auto& g : GroupList) {
      OJson e = OJson::object();
      e["region"] = g.Region;
      e["groupId"] = g.GroupId;
      if (!g.Endpoint.empty()) e["endpoint"] = g.Endpoint;
      if (!g.Endpoints.empty()) e["endpoints"] = g.Endpoints;
      groups.push_back(std::move(e));
    }
    out["groupInfo"] = std::move(groups);
  }
  out["updateTime"] = UpdateTime;
  return EncodeFileJson(out);
}

common::Result<std::int64_t> EndpointList::Parse(std::string_view bytes) {
  return parseRecord(bytes, [this](const OJson& doc) -> common::Result<std::int64_t> {
    const OJson& groups = member(doc, "groupInfo");
    // Checked before the test for emptiness, so a wrong type gets its own message and is not
    // reported as a missing endpoint.
    if (!groups.is_null() && !groups.is_array()) throw std::runtime_error("groupInfo is not a list");
    if (groups.is_null() || groups.empty()) {
      return common::Fail(common::CliErrorType{"no endpoint available in the metadata file"});
    }
    std::vector<EndpointDefinition> list;
    for (const auto& g : groups) {
      EndpointDefinition e;
      e.Region = text(g, "region");
      e.GroupId = text(g, "groupId");
      e.Endpoint = text(g, "endpoint");
      e.Endpoints = textList(member(g, "endpoints"), "endpoints");
      list.push_back(std::move(e));
    }
    // The groups were read into a local list first, so a malformed group throws before a member
    // changes.
    Service = text(doc, "service");
    GroupList = std::move(list);
    UpdateTime = integer(doc, "updateTime");
    return UpdateTime;
  });
}

// ---- ApiDefinition ----------------------------------------------------------

bool ApiDefinition::isNewEnough() const { return VersionLess("4.3.12", CLIVersion); }

common::Result<std::string> ApiDefinition::GetBytes() {
  UpdateTime = NowSeconds();
  OJson out = OJson::object();
  out["Params"] = common::InnerParamListToJson(Params);
  out["Description"] = Description;
  out["Request"] = model::CLIRequestToJson(Request);
  out["GroupId"] = GroupId;
  // This record spells its keys with a capital, unlike "updateTime" in the lists. Parse must use
  // the same spelling, since a key it does not find reads as 0 without an error.
  out["UpdateTime"] = UpdateTime;
  // Written as the record holds it; only the time is renewed here.
  out["CLIVersion"] = CLIVersion;
  return EncodeFileJson(out);
}

common::Result<std::int64_t> ApiDefinition::Parse(std::string_view bytes) {
  return parseRecord(bytes, [this](const OJson& doc) -> common::Result<std::int64_t> {
    // Both nested structures are converted before the first member is assigned, so an error in
    // either leaves the record as it was.
    auto params = common::InnerParamListFromJson(member(doc, "Params"));
    if (!params) return common::Fail(params.error());
    auto request = model::CLIRequestFromJson(member(doc, "Request"));
    if (!request) return common::Fail(request.error());
    Params = std::move(*params);
    Request = std::move(*request);
    Description = text(doc, "Description");
    GroupId = text(doc, "GroupId");
    UpdateTime = integer(doc, "UpdateTime");
    // isNewEnough compares this value: 4.3.13 passes, 4.3.12 itself does not.
    CLIVersion = text(doc, "CLIVersion");
    return UpdateTime;
  });
}

}  // namespace orvex::resource
