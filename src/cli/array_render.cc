#include "cli/array_render.h"

#include <algorithm>
#include <initializer_list>

#include "cli/param_match.h"
#include "common/text.h"

namespace orvex::cli {
namespace {

bool OneOf(std::string_view v, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

std::string Repeated(const std::vector<std::string>& values, std::string_view name) {
  return common::Join(values, "&" + std::string(name) + "=");
}

std::vector<std::string> SplitDots(std::string_view s) {
  const std::vector<std::string_view> parts = common::Split(s, '.');
  return {parts.begin(), parts.end()};
}

}  // namespace

std::string swag3StyleArrayRender(const std::vector<std::string>& values, std::string_view name,
                                  std::string_view style, bool explode) {
  const std::string n(name);
  if (style == "simple") return common::Join(values, ",");
  if (style == "label") return "." + common::Join(values, explode ? "." : ",");
  if (style == "matrix") return ";" + n + "=" + common::Join(values, explode ? ";" + n + "=" : ",");
  if (style == "form") return n + "=" + (explode ? Repeated(values, n) : common::Join(values, ","));
  return {};
}

std::string swag2CollectionFormatArrayRender(const std::vector<std::string>& values, std::string_view,
                                             std::string_view format) {
  if (format == "csv") return common::Join(values, ",");
  if (format == "ssv") return common::Join(values, " ");
  if (format == "tsv") return common::Join(values, "\t");
  if (format == "pipes") return common::Join(values, "|");
  return {};
}

std::string swag3QueryStyleArrayRender(const std::vector<std::string>& values, std::string_view name,
                                       std::string_view style, bool explode) {
  const std::string start = "&" + std::string(name) + "=";
  if (style == "form") return start + (explode ? Repeated(values, name) : common::Join(values, ","));
  if (style == "spaceDelimited") return start + (explode ? Repeated(values, name) : common::Join(values, "%20"));
  if (style == "pipeDelimited") return start + (explode ? Repeated(values, name) : common::Join(values, "|"));
  return {};
}

std::string swag2QueryCollectionFormatArrayRender(const std::vector<std::string>& values, std::string_view name,
                                                  std::string_view format) {
  const std::string start = "&" + std::string(name) + "=";
  if (format == "csv") return start + common::Join(values, ",");
  if (format == "ssv") return start + common::Join(values, "%20");
  if (format == "tsv") return start + common::Join(values, "%09");
  if (format == "pipes") return start + common::Join(values, "|");
  if (format == "multi") return start + Repeated(values, name);
  return {};
}

std::string RenderArrayForPosition(std::string_view position, const std::vector<std::string>& values,
                                   std::string_view name, const common::InnerParam& api) {
  const std::string_view style = api.Style, format = api.CollectionFormat;
  const bool query = position == "query";
  bool styleTaken = false, formatTaken = false;
  std::string fallback;
  if (position == "path") {
    styleTaken = OneOf(style, {"matrix", "label", "simple"});
    formatTaken = OneOf(format, {"csv", "ssv", "tsv", "pipes"});
    fallback = common::Join(values, ",");
  } else if (query) {
    styleTaken = OneOf(style, {"form", "spaceDelimited", "pipeDelimited"});
    formatTaken = OneOf(format, {"csv", "ssv", "tsv", "pipes", "multi"});
    fallback = "&" + std::string(name) + "=" + Repeated(values, name);
  } else if (position == "header") {
    styleTaken = style == "simple";
    formatTaken = OneOf(format, {"csv", "ssv", "tsv", "pipes"});
    fallback = common::Join(values, ",");
  } else if (position == "cookie") {
    styleTaken = style == "form";
    fallback = std::string(name) + "=" + Repeated(values, name);
  } else {
    formatTaken = OneOf(format, {"csv", "ssv", "tsv", "pipes", "multi"});
    fallback = common::Join(values, ",");
  }
  std::string out;
  if (styleTaken) {
    out = query ? swag3QueryStyleArrayRender(values, name, style, api.Explode)
                : swag3StyleArrayRender(values, name, style, api.Explode);
  } else if (formatTaken) {
    out = query ? swag2QueryCollectionFormatArrayRender(values, name, format)
                : swag2CollectionFormatArrayRender(values, name, format);
  }
  return out.empty() ? fallback : out;
}

bool isMatchedNonBodyParam(const common::InputParam& param, std::string_view key, const common::InnerParam& api) {
  if (param.MatchedApiType == common::ParamMatchType::TotalMatch) {
    return param.MatchedApiParam.GetParamName() == api.GetParamName();
  }
  common::InputParam scratch;
  return GetMatchTypeBySplits(scratch, key, api) == common::ParamMatchType::TotalMatch;
}

CollectedValues CollectArrayValues(const common::InputParams& map, const common::InnerParam& api, bool mask) {
  // In the order of the typed indexes (ids.2 before ids.10), not of the map.
  std::vector<std::pair<std::vector<std::string>, const common::InputParam*>> found;
  for (const auto& [key, param] : map) {
    if (!param || !isMatchedNonBodyParam(*param, key, api)) continue;
    found.emplace_back(SplitDots(key), param.get());
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return ParamNamesLess(a.first, b.first); });
  CollectedValues out;
  for (const auto& [_, param] : found) {
    out.values.push_back(param->Value);
    out.masked.push_back(mask && param->IsEncrypt ? "****" : param->Value);
    out.anySecret = out.anySecret || param->IsEncrypt;
  }
  return out;
}

}  // namespace orvex::cli
