#include "storagetool/commands/bucket/lifecycle_rules.h"

#include <chrono>
#include <functional>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "storagetool/framework/listing_output.h"
#include "vltclient/xml_reader.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using Json = nlohmann::ordered_json;
constexpr std::string_view kZeroTime = "0001-01-01T00:00:00Z";

std::string timeText(vltclient::TimePoint t) {
  return t == vltclient::TimePoint{} ? std::string(kZeroTime) : framework::ListingTime(t);
}

Json tagsJson(const std::vector<vltclient::Tag>& tags) {
  if (tags.empty()) return nullptr;
  Json out = Json::array();
  for (const auto& t : tags) {
    out.push_back({{"XMLName", {{"Space", t.XMLName.Space}, {"Local", t.XMLName.Local}}},
                   {"Key", t.Key},
                   {"Value", t.Value}});
  }
  return out;
}

Json ruleJson(const vltclient::LifecycleRule& r) {
  Json transitions = nullptr;
  for (const auto& t : r.Transitions) {
    transitions.push_back({{"Date", timeText(t.Date)}, {"Days", t.Days}, {"StorageClass", t.StorageClass}});
  }
  Json noncurrent = nullptr;
  for (const auto& t : r.NoncurrentVersionTransitions) {
    noncurrent.push_back({{"NoncurrentDays", t.NoncurrentDays}, {"StorageClass", t.StorageClass}});
  }
  return {{"ID", r.ID},
          {"Prefix", r.Prefix},
          {"Status", r.Status},
          {"Transitions", transitions},
          {"Expiration",
           {{"Date", timeText(r.Expiration.Date)},
            {"Days", r.Expiration.Days},
            {"ExpiredObjectDeleteMarker", r.Expiration.ExpiredObjectDeleteMarker}}},
          {"NoncurrentVersionTransitions", noncurrent},
          {"NoncurrentVersionExpiration", {{"NoncurrentDays", r.NoncurrentVersionExpiration.NoncurrentDays}}},
          {"AbortIncompleteMultipartUpload",
           {{"DaysAfterInitiation", r.AbortIncompleteMultipartUpload.DaysAfterInitiation}}},
          {"Filter", {{"Prefix", r.Filter.Prefix}, {"Tags", tagsJson(r.Filter.Tags)}}}};
}

// The reading side: one object's fields by name, matched in any case.
using Field = std::function<common::Result<>(const Json&)>;
using Fields = std::vector<std::pair<std::string_view, Field>>;

common::CliErrorType bad(std::string_view what) { return common::CliErrorType{std::string(what)}; }

common::Result<> readObject(const Json& j, std::string_view where, const Fields& fields) {
  if (j.is_null()) return {};
  if (!j.is_object()) return common::Fail(bad(fmt::format("{} must be an object", where)));
  for (const auto& [key, value] : j.items()) {
    const Field* field = nullptr;
    for (const auto& [name, f] : fields) {
      if (common::ToLower(std::string(name)) == common::ToLower(key)) field = &f;
    }
    if (!field) return common::Fail(bad(fmt::format("unknown field \"{}\" in {}", key, where)));
    if (auto r = (*field)(value); !r) return r;
  }
  return {};
}

Field text(std::string& out, std::string_view name) {
  return [&out, name](const Json& j) -> common::Result<> {
    if (j.is_null()) return {};
    if (!j.is_string()) return common::Fail(bad(fmt::format("\"{}\" must be a text", name)));
    out = j.get<std::string>();
    return {};
  };
}

Field number(int& out, std::string_view name) {
  return [&out, name](const Json& j) -> common::Result<> {
    if (j.is_null()) return {};
    if (!j.is_number_integer()) return common::Fail(bad(fmt::format("\"{}\" must be an integer", name)));
    out = j.get<int>();
    return {};
  };
}

Field date(vltclient::TimePoint& out, std::string_view name) {
  return [&out, name](const Json& j) -> common::Result<> {
    if (j.is_null()) return {};
    if (!j.is_string()) return common::Fail(bad(fmt::format("\"{}\" must be a date-time", name)));
    const std::string s = j.get<std::string>();
    if (s == kZeroTime) {
      out = vltclient::TimePoint{};
      return {};
    }
    if (!vltclient::parseRfc3339(s, out)) return common::Fail(bad(fmt::format("\"{}\" is not a date-time", name)));
    return {};
  };
}

template <class T>
Field list(std::vector<T>& out, std::string_view name, std::function<Fields(T&)> fieldsOf) {
  return [&out, name, fieldsOf](const Json& j) -> common::Result<> {
    if (j.is_null()) return {};
    if (!j.is_array()) return common::Fail(bad(fmt::format("\"{}\" must be a list", name)));
    for (const auto& item : j) {
      T value{};
      if (auto r = readObject(item, name, fieldsOf(value)); !r) return r;
      out.push_back(std::move(value));
    }
    return {};
  };
}

Field object(std::string_view name, Fields fields) {
  return [name, fields](const Json& j) { return readObject(j, name, fields); };
}

Fields tagFields(vltclient::Tag& t) {
  return {{"XMLName", object("XMLName", {{"Space", text(t.XMLName.Space, "Space")},
                                         {"Local", text(t.XMLName.Local, "Local")}})},
          {"Key", text(t.Key, "Key")},
          {"Value", text(t.Value, "Value")}};
}

Fields ruleFields(vltclient::LifecycleRule& r) {
  return {
      {"ID", text(r.ID, "ID")},
      {"Prefix", text(r.Prefix, "Prefix")},
      {"Status", text(r.Status, "Status")},
      {"Transitions", list<vltclient::Transition>(r.Transitions, "Transitions",
                                                  [](vltclient::Transition& t) -> Fields {
                                                    return {{"Date", date(t.Date, "Date")},
                                                            {"Days", number(t.Days, "Days")},
                                                            {"StorageClass", text(t.StorageClass, "StorageClass")}};
                                                  })},
      {"Expiration", object("Expiration", {{"Date", date(r.Expiration.Date, "Date")},
                                           {"Days", number(r.Expiration.Days, "Days")},
                                           {"ExpiredObjectDeleteMarker",
                                            text(r.Expiration.ExpiredObjectDeleteMarker, "ExpiredObjectDeleteMarker")}})},
      {"NoncurrentVersionTransitions",
       list<vltclient::NoncurrentVersionTransition>(
           r.NoncurrentVersionTransitions, "NoncurrentVersionTransitions",
           [](vltclient::NoncurrentVersionTransition& t) -> Fields {
             return {{"NoncurrentDays", number(t.NoncurrentDays, "NoncurrentDays")},
                     {"StorageClass", text(t.StorageClass, "StorageClass")}};
           })},
      {"NoncurrentVersionExpiration",
       object("NoncurrentVersionExpiration",
              {{"NoncurrentDays", number(r.NoncurrentVersionExpiration.NoncurrentDays, "NoncurrentDays")}})},
      {"AbortIncompleteMultipartUpload",
       object("AbortIncompleteMultipartUpload",
              {{"DaysAfterInitiation",
                number(r.AbortIncompleteMultipartUpload.DaysAfterInitiation, "DaysAfterInitiation")}})},
      {"Filter", object("Filter", {{"Prefix", text(r.Filter.Prefix, "Prefix")},
                                   {"Tags", list<vltclient::Tag>(r.Filter.Tags, "Tags", tagFields)}})},
  };
}

}  // namespace

std::string lifecycleRulesToJson(const std::vector<vltclient::LifecycleRule>& rules) {
  Json list = nullptr;
  for (const auto& r : rules) list.push_back(ruleJson(r));
  const std::string dumped = Json{{"Rules", list}}.dump(4);
  // Angle brackets and ampersands only occur inside strings here.
  std::string out;
  out.reserve(dumped.size());
  for (char c : dumped) {
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '&') {
      out += "\\u0026";
    } else {
      out += c;
    }
  }
  return out;
}

common::Result<std::vector<vltclient::LifecycleRule>> lifecycleRulesFromJson(std::string_view text) {
  Json doc;
  try {
    // Only the first value counts; what follows it is not read.
    std::istringstream in{std::string(text)};
    in >> doc;
  } catch (const nlohmann::json::exception& e) {
    return common::Fail(common::CliErrorType{e.what()});
  }
  std::vector<vltclient::LifecycleRule> rules;
  auto r = readObject(doc, "the document", {{"Rules", list<vltclient::LifecycleRule>(rules, "Rules", ruleFields)}});
  if (!r) return common::Fail(r.error());
  return rules;
}

}  // namespace orvex::storagetool::commands::bucket
