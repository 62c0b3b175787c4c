#include "cli/param_prompts.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"

namespace orvex::cli {
namespace {

using Names = std::vector<std::string>;

common::InnerParam Param(std::string dotted, std::vector<std::string> total = {},
                         std::vector<std::string> partial = {}, double maxItems = 0) {
  common::InnerParam p;
  for (auto piece : common::Split(dotted, '.')) p.Name.emplace_back(piece);
  p.Position = "body";
  p.LastMatched = {std::move(total), std::move(partial)};
  p.MaxItems = maxItems;
  return p;
}

TEST(ParamPrompts, NamesOfferedAfterWhatWasTyped) {
  static const struct {
    common::InnerParam param;
    Names names;
  } cases[] = {
      {Param("name"), {"name"}},
      {Param("name", {"name"}), {}},
      {Param("tags.[N].key"), {"tags.1.key"}},
      {Param("tags.[N].key", {"tags", "1", "key"}), {"tags.2.key"}},
      {Param("tags.[N].key", {"tags", "1", "key"}, {}, 1), {}},
      {Param("tags.[N].key", {"tags", "", "key"}), {"tags.[N].key"}},
      {Param("tags.[N].key", {"tags", "99999999999999999999", "key"}), {"tags.[N].key"}},
      {Param("a.[N].b.[N].c", {"a", "2", "b", "3", "c"}), {"a.2.b.4.c", "a.3.b.1.c"}},
      {Param("a.[N].b.[N].c", {"a", "2", "b", "3", "c"}, {}, 3), {"a.3.b.1.c"}},
      {Param("tags.[N].key", {}, {"tags", "2"}), {"tags.3.key"}},
      {Param("metadata.{*}"), {"metadata.{*}"}},
      {Param("metadata.{*}", {"metadata", "color"}), {"metadata.{*}"}},
      {Param("tags.[N].{*}"), {"tags.[N].{*}"}},
      {Param("server.name", {}, {"server"}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(buildPromptParamName(c.param), c.names) << c.param.GetParamName();
}

TEST(ParamPrompts, Descriptions) {
  common::MessageLanguage = "en";
  common::InnerParam p = Param("name");
  p.Required = true;
  p.ParamType = "string";
  p.Usage = "Name\tof the \xE2\x80\xA2server.";
  EXPECT_EQ(buildPromptParamDesc("", p), "(required) [string] Nameof the server.");
  p.LastMatched.Total = {"name"};
  EXPECT_EQ(buildPromptParamDesc("", p), "[string] Nameof the server.");
  p.ParamType = "!string";
  EXPECT_EQ(buildPromptParamDesc("", p), "[Non-string] Nameof the server.");
}

}  // namespace
}  // namespace orvex::cli
