#include "storagetool/command/tagging_params.h"

#include <fmt/format.h>

#include "common/text.h"

namespace orvex::storagetool::command {

common::Result<std::vector<vltclient::Tag>> checkVltTaggingParamter(const std::vector<std::string>& tags) {
  if (tags.empty()) return common::Fail(common::CliErrorType{"the tags are not specified"});
  const std::string all = fmt::format("{}", fmt::join(tags, ", "));
  std::vector<vltclient::Tag> out;
  for (const std::string& tag : tags) {
    const auto parts = common::Split(tag, '=');
    if (parts.size() != 2) {
      return common::Fail(common::CliErrorType{fmt::format("Invalid tag [{}], one equal sign required", all)});
    }
    if (parts[0].empty()) {
      return common::Fail(common::CliErrorType{fmt::format("Invalid tag [{}], tagKey cannot be empty", all)});
    }
    for (const auto& part : parts) {
      if (part.find_first_of(",/|<>=*\\") != std::string::npos) {
        return common::Fail(
            common::CliErrorType{fmt::format("Invalid tag [{}], tag cannot contain [,/|<>=*\\] characters", all)});
      }
    }
    vltclient::Tag t;
    t.Key = std::string(parts[0]);
    t.Value = std::string(parts[1]);
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace orvex::storagetool::command
