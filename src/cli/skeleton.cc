#include "cli/skeleton.h"

#include <cmath>

#include "cli/param_validate.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/log.h"

namespace orvex::cli {
namespace {

// The conferencing service keeps its "authorization" header in skeletons.
constexpr std::string_view kConferenceService = "Conference";
// A description leaf: the marker and the index into docItems.
constexpr std::string_view kDocMarker = "\x01skeleton-doc:";

common::CliErrorType GenerateError(const common::CliErrorType& cause, common::ErrTag tag) {
  return common::AddErrorTag(common::GetMessageWithOneParam("JSON_SKELETON_GENERATE_ERROR", cause.errMessage), tag);
}

std::optional<nlohmann::json>* GroupOf(model::Skeleton& s, std::string_view position) {
  if (position == "header") return &s.Header;
  if (position == "path") return &s.Path;
  if (position == "query") return &s.Query;
  if (position == "formData") return &s.FormData;
  if (position == "cookie") return &s.Cookie;
  return nullptr;
}

void PutNumber(nlohmann::ordered_json& doc, const char* key, double v) {
  if (v == 0) return;
  if (std::floor(v) == v && std::fabs(v) < 9.0e18) {
    doc[key] = static_cast<long long>(v);
  } else {
    doc[key] = v;
  }
}

// A JSON text of a scalar, with the "<", ">", "&" escapes when asked.
template <class J>
std::string Scalar(const J& v, bool escapeHtml) {
  std::string raw = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!escapeHtml) return raw;
  std::string out;
  for (char c : raw) {
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else out += c;
  }
  return out;
}

void Tabs(std::string& out, int depth) {
  out += '\n';
  out.append(size_t(depth), '\t');
}

// Objects and lists one member per line, a tab per level; {} and [] for
// empty ones.
template <class J>
void WriteIndented(std::string& out, const J& v, int depth, bool escapeHtml,
                   const std::vector<nlohmann::ordered_json>* docs) {
  if (docs && v.is_string()) {
    const std::string& s = v.template get_ref<const std::string&>();
    if (s.starts_with(kDocMarker)) {
      const size_t i = std::stoul(s.substr(kDocMarker.size()));
      WriteIndented(out, (*docs)[i], depth, escapeHtml, nullptr);
      return;
    }
  }
  if (v.is_object()) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    bool first = true;
    for (const auto& [key, member] : v.items()) {
      if (!first) out += ',';
      first = false;
      Tabs(out, depth + 1);
      out += Scalar(J(key), escapeHtml) + ": ";
      WriteIndented(out, member, depth + 1, escapeHtml, docs);
    }
    Tabs(out, depth);
    out += '}';
    return;
  }
  if (v.is_array()) {
    if (v.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      Tabs(out, depth + 1);
      WriteIndented(out, v[i], depth + 1, escapeHtml, docs);
    }
    Tabs(out, depth);
    out += ']';
    return;
  }
  out += Scalar(v, escapeHtml);
}

// The Skeleton as one JSON object: groups in field order, empty ones left out.
std::string RenderSkeleton(const model::Skeleton& s, bool escapeHtml, const std::vector<nlohmann::ordered_json>* docs) {
  const std::pair<const char*, const std::optional<nlohmann::json>*> groups[] = {
      {"header", &s.Header}, {"path", &s.Path},     {"query", &s.Query},
      {"formData", &s.FormData}, {"cookie", &s.Cookie}, {"body", &s.Body}};
  std::string out = "{";
  bool first = true;
  for (const auto& [key, group] : groups) {
    if (!group->has_value() || (*group)->is_null()) continue;
    if (std::string_view(key) != "body" && (*group)->empty()) continue;
    if (!first) out += ',';
    first = false;
    Tabs(out, 1);
    out += "\"" + std::string(key) + "\": ";
    WriteIndented(out, **group, 1, escapeHtml, docs);
  }
  if (first) return "{}";
  Tabs(out, 0);
  return out + "}";
}

}  // namespace

std::string GetNonBodyParamName(const common::InnerParam& p) {
  if (p.Position != "body" && p.ParamType.starts_with("array")) {
    if (p.Name.size() == 2 && p.Name[1] == "[N]") return p.Name[0];
    util::CliLogError(fmt::format("Failed to get {} position array parameter name when using. the param is {}.",
                                  p.Position, p.GetParamName()));
  }
  return p.GetParamName();
}

bool IsHiddenParams(std::string_view service, const common::InnerParam& p) {
  if (p.Position != "header") return false;
  const std::string name = p.GetParamName();
  const bool conference = common::EqualFold(service, kConferenceService);
  for (std::string_view h : {"X-Auth-Token", "authorization", "date", "Content-Type"}) {
    if (conference && h == "authorization") continue;
    if (common::EqualFold(name, h)) return true;
  }
  return false;
}

nlohmann::json assignDefault(const common::InnerParam& p) {
  const auto& d = p.Default;
  const bool emptyText = d.is_string() && (d == "" || d == "\"\"" || d == "\"'");
  if (!d.is_null() && !emptyText) return nlohmann::json::parse(d.dump(), nullptr, false);
  const std::string type = GetRowParamType(p.ParamType);
  if (type == "float" || type == "number" || type == "integer") return 0;
  if (type == "boolean") return false;
  if (type == "object") return nlohmann::json::object();
  return "";
}

nlohmann::json assignSkeletonNonBody(const nlohmann::json& value, const common::InnerParam& p) {
  if (p.ParamType.size() > 4 && p.ParamType.starts_with("array")) return nlohmann::json::array({value});
  return value;
}

nlohmann::ordered_json assignDoc(const common::InnerParam& p) {
  nlohmann::ordered_json doc;
  doc["Required"] = p.Required;
  const std::string type = GetRowParamType(p.ParamType);
  if (!type.empty()) doc["ParamType"] = type;
  doc["Usage"] = p.Usage;
  if (!p.Default.is_null() && !(p.Default.is_string() && p.Default.get<std::string>().empty())) {
    doc["Default"] = p.Default;
  }
  if (!p.EnumValue.empty()) doc["EnumValue"] = p.EnumValue;
  PutNumber(doc, "MinLength", p.MinLength);
  PutNumber(doc, "MaxLength", p.MaxLength);
  PutNumber(doc, "MinItems", p.MinItems);
  PutNumber(doc, "MaxItems", p.MaxItems);
  PutNumber(doc, "Minimum", p.Minimum == common::kNoMinimum ? 0 : p.Minimum);
  PutNumber(doc, "Maximum", p.Maximum == common::kNoMaximum ? 0 : p.Maximum);
  if (!p.Pattern.empty()) doc["Pattern"] = p.Pattern;
  if (!p.SpecType.empty()) doc["SpecType"] = p.SpecType;
  return doc;
}

std::pair<nlohmann::json, common::Result<void>> buildSkeletonBody(nlohmann::json current, size_t depth,
                                                                  const nlohmann::json& leaf,
                                                                  const common::InnerParam& p) {
  if (depth >= p.Name.size()) return {leaf, {}};
  const std::string& seg = p.Name[depth];
  auto levelError = [&] {
    return common::Fail(GenerateError(
        common::CliErrorType{common::GetMessageWithTwoParam("JSON_SKELETON_PARAM_LEVEL_ERROR", p.GetParamName(), seg)},
        common::ErrTag::Use));
  };
  if (seg == "[N]") {
    if (current.is_null()) {
      auto [child, r] = buildSkeletonBody(nullptr, depth + 1, leaf, p);
      return {nlohmann::json::array({std::move(child)}), r};
    }
    if (current.is_array() && !current.empty()) {
      auto [child, r] = buildSkeletonBody(std::move(current[0]), depth + 1, leaf, p);
      current[0] = std::move(child);
      return {std::move(current), r};
    }
    return {std::move(current), levelError()};
  }
  const std::string key = seg == "{*}" ? std::string() : seg;
  if (current.is_null()) {
    auto [child, r] = buildSkeletonBody(nullptr, depth + 1, leaf, p);
    nlohmann::json obj = nlohmann::json::object();
    obj[key] = std::move(child);
    return {std::move(obj), r};
  }
  if (current.is_object()) {
    nlohmann::json member = current.contains(key) ? std::move(current[key]) : nlohmann::json();
    auto [child, r] = buildSkeletonBody(std::move(member), depth + 1, leaf, p);
    current[key] = std::move(child);
    return {std::move(current), r};
  }
  return {std::move(current), levelError()};
}

skeletonFile newSkeletonFile() {
  skeletonFile f;
  for (model::Skeleton* s : {&f.params, &f.docs}) {
    s->Header = s->Path = s->Query = s->FormData = s->Cookie = nlohmann::json::object();
  }
  f.splitMsg = "\n" + common::GetMessage("JSON_SKELETON_IN_FILE_TIPS") + "\n";
  return f;
}

nlohmann::json skeletonFile::docLeaf(const common::InnerParam& p) {
  docItems.push_back(assignDoc(p));
  return std::string(kDocMarker) + std::to_string(docItems.size() - 1);
}

common::Result<void> skeletonFile::generateSkeleton(const std::vector<common::InnerParam>& list,
                                                    std::string_view service) {
  for (const common::InnerParam& p : list) {
    if (IsHiddenParams(service, p)) continue;
    if (auto r = buildByPosition(p); !r) return r;
  }
  return {};
}

common::Result<void> skeletonFile::buildByPosition(const common::InnerParam& p) {
  if (p.Position == "body") return buildBody(p);
  std::optional<nlohmann::json>* group = GroupOf(params, p.Position);
  if (!group) return {};
  const std::string name = GetNonBodyParamName(p);
  (**group)[name] = assignSkeletonNonBody(assignDefault(p), p);
  (**GroupOf(docs, p.Position))[name] = assignSkeletonNonBody(docLeaf(p), p);
  return {};
}

common::Result<void> skeletonFile::buildBody(const common::InnerParam& p) {
  if (p.IsPlaceholder) {
    params.Body = assignDefault(p);
    docs.Body = docLeaf(p);
    return {};
  }
  auto [body, r] = buildSkeletonBody(params.Body.value_or(nullptr), 0, assignDefault(p), p);
  params.Body = std::move(body);
  if (!r) return r;
  auto [docBody, r2] = buildSkeletonBody(docs.Body.value_or(nullptr), 0, docLeaf(p), p);
  docs.Body = std::move(docBody);
  return r2;
}

std::string skeletonFile::Render() const {
  return RenderSkeleton(params, true, nullptr) + splitMsg + RenderSkeleton(docs, false, &docItems) + "\n";
}

std::string SkeletonBaseName(std::string_view service, std::string_view operation) {
  std::string s = std::string(service) + "_" + std::string(operation) + "_" +
                  (common::DocLanguage == "en-us" ? "en" : "cn");
  // The name stays one file in the working folder.
  for (char& c : s)
    if (c == '/' || c == '\\') c = '_';
  return s;
}

common::Result<void> skeletonFile::saveFile(std::string_view service, std::string_view operation) const {
  auto path = util::GetDownloadPath("", SkeletonBaseName(service, operation), ".json");
  if (!path) return common::Fail(GenerateError(path.error(), common::ErrTag::Use));
  if (path->empty()) {
    common::Infoln(common::GetMessage("JSON_SKELETON_SAVE_CANCELED_TIPS"));
    return {};
  }
  if (auto r = util::WriteFileWithLock(*path, Render()); !r) {
    return common::Fail(GenerateError(
        common::CliErrorType{common::GetMessageWithTwoParam("WRITE_FILE_ERROR", *path, r.error().errMessage)},
        common::ErrTag::Use));
  }
  common::Infoln(common::GetMessageWithOneParam("JSON_SKELETON_SAVE_SUCCESS", *path));
  return {};
}

common::Result<void> GenerateApiSkeleton(model::Command& cmd) {
  if (cmd.Params.empty()) {
    common::Infoln(common::GetMessage("JSON_SKELETON_NO_PARAM_TIPS"));
    return {};
  }
  skeletonFile f = newSkeletonFile();
  if (auto r = f.generateSkeleton(cmd.Params, cmd.Service); !r) return r;
  return f.saveFile(cmd.Service, cmd.Operation);
}

}  // namespace orvex::cli
