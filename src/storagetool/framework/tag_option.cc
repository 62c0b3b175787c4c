#include "storagetool/framework/tag_option.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"

namespace orvex::storagetool::framework {
namespace {

bool hasForbidden(const std::string& s) { return s.find_first_of(",/|<>=*\\") != std::string::npos; }

}  // namespace

common::Result<std::vector<vltclient::Tag>> checkVltTaggingParamter(const std::vector<std::string>& words) {
  if (words.empty()) return common::Fail(common::CliErrorType{"the tags are not specified"});
  const std::string all = common::Join(words, ", ");
  auto invalid = [&all](std::string_view why) {
    return common::Fail(common::CliErrorType{fmt::format("Invalid tag [{}], {}", all, why)});
  };
  std::vector<vltclient::Tag> tags;
  tags.reserve(words.size());
  for (const auto& w : words) {
    const size_t eq = w.find('=');
    if (eq == std::string::npos || w.find('=', eq + 1) != std::string::npos) return invalid("one equal sign required");
    vltclient::Tag tag;
    tag.Key = w.substr(0, eq);
    tag.Value = w.substr(eq + 1);
    if (tag.Key.empty()) return invalid("tagKey cannot be empty");
    if (hasForbidden(tag.Key) || hasForbidden(tag.Value)) return invalid("tag cannot contain [,/|<>=*\\] characters");
    tags.push_back(std::move(tag));
  }
  return tags;
}

void printObjectTaggingListResult(Console& console, const std::vector<vltclient::Tag>& tags) {
  console.line(fmt::format("{:<25}{:<20}{:<25}", "Index", "Tag Key", "Tag Value"));
  for (size_t i = 0; i < tags.size(); ++i) {
    console.line(assist::TerminalText(fmt::format("{:<25}{:<20}{:<25}", i, tags[i].Key, tags[i].Value)));
    console.line("");
  }
}

}  // namespace orvex::storagetool::framework
