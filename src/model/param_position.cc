/*
 * Decides whether a reserved name typed by the user goes to the tool, to the API or to both. A
 * lookup in two fixed lists tells callers how an operation treats such names. When the user has to
 * decide, a prompt is printed, one word is read from the console, and the answer is turned into
 * the ParamPosition stored in the shared parameter object, which later code reads instead of
 * asking again.
 */
#include "model/param_position.h"

#include <sstream>
#include <vector>

#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "config/param_tables.h"
#include "config/terminal_input.h"
#include "util/paths.h"

namespace orvex::model {
namespace {

// Operations of the cloud's database, billing, content-delivery, image,
// live-video and migration services whose own parameters reuse reserved
// names. One row stands twice, as it always has.
constexpr std::string_view kSpecialServiceApis[] = {
    "RDS/ListInstances/v3",       "RDS/CreateInstance/v3",
    "RDS/ListFlavors/v3",         "BSS/ListCustomerBillsFeeRecords/v2",
    "BSS/ShowCustomerMonthlySum/v2", "CDN/ListDomains/v1",
    "CDN/ShowTopUrl/v1",          "IMS/ListImages/v2",
    "IMS/CreateImage/v2",         "Live/ListLiveStreamsOnline/v1",
    "SMS/ListServers/v3",         "RDS/ListInstances/v3",
};

// Operations whose body takes keys the user chooses: two of the
// conferencing service, three invocations of the function service.
constexpr std::string_view kCustomizeBodyApis[] = {
    "Conference/CreateMeeting/v1",
    "Conference/UpdateMeeting/v1",
    "Functions/InvokeFunction/v2",
    "Functions/AsyncInvokeFunction/v2",
    "Functions/InvokeFunctionVersion/v2",
};

// Matches `s` as a prefix that must end at the entry's end or just before a slash.
// "rds/listinstances" matches "RDS/ListInstances/v3", but "RDS/ListInst" does not, because the
// next character is 'a'. An empty operation gives "RDS/", which is followed by 'L' and so fails
// too.
bool EntryMatches(std::string_view entry, std::string_view s) {
  if (entry.size() < s.size()) return false;
  if (!common::EqualFold(entry.substr(0, s.size()), s)) return false;
  return entry.size() == s.size() || entry[s.size()] == '/';
}

// N is deduced from the array, so a list can grow without a separate count to update.
template <size_t N>
bool InList(const std::string_view (&list)[N], std::string_view s) {
  for (std::string_view e : list)
    if (EntryMatches(e, s)) return true;
  return false;
}

// One word up to the line end, as a line scanner reads it.
common::Result<std::string> ReadOneWord() {
  auto line = config::ReadInputLine(std::string::npos);
  if (!line) return common::Fail(line.error());
  std::istringstream words(*line);
  std::vector<std::string> tokens;
  for (std::string w; words >> w;) tokens.push_back(w);
  // Splitting on whitespace means a line of blanks counts as empty, and "a b" is refused instead
  // of being read as "a".
  if (tokens.empty()) return common::Fail(common::CliErrorType{"unexpected newline"});
  if (tokens.size() > 1) return common::Fail(common::CliErrorType{"expected newline"});
  return tokens.front();
}

}  // namespace

// The second flag is never true without the first. No operation stands in both lists, so the order
// of the two lookups does not affect the result.
std::pair<bool, bool> IsSpecialServiceApi(std::string_view service, std::string_view operation) {
  const std::string s = std::string(service) + "/" + std::string(operation);
  if (InList(kSpecialServiceApis, s)) return {true, false};
  if (InList(kCustomizeBodyApis, s)) return {true, true};
  return {false, false};
}

common::Result<void> IsInCustomizeBody(common::InputParam& param, std::string_view typedName,
                                       bool customizableBody) {
  const std::string dashed = "--" + std::string(typedName);
  const std::string_view key =
      customizableBody ? "PARAMETER_POSITION_WITH_CUSTOMIZE_CONFIRM_TIPS" : "PARAMETER_POSITION_CONFIRM_TIPS";
  common::ConfirmationWithOutLineWrap(
      common::GetMessageWithFourParam(key, util::ProductName, typedName, dashed, util::ProductName));
  auto answer = ReadOneWord();
  // On a failed read the function returns before handleParamType, so ParamPosition keeps its
  // former value.
  if (!answer) return common::Fail(common::UseTagError(answer.error()));
  return handleParamType(param, common::TrimSpace(*answer), typedName);
}

// The typed name may be the short or the cli- form; CliFormOf supplies the name shown in the hints
// for "a" and "c", which tell the user how to avoid the question next time.
common::Result<void> handleParamType(common::InputParam& param, std::string_view answer,
                                     std::string_view typedName) {
  const std::string cliForm = "--" + config::CliFormOf(typedName);
  const std::string dashed = "--" + std::string(typedName);
  if (common::EqualFold(answer, "a")) {
    common::Infoln(common::GetMessageWithTwoParam("AVOID_INTERACTION_CHANGE_PARAM_TIPS", cliForm, dashed));
    param.ParamPosition = "sys";
  } else if (common::EqualFold(answer, "b")) {
    // The hint about passing input through jsonInput is left out when jsonInput is itself the
    // parameter in question.
    if (typedName != "jsonInput") {
      common::Infoln(
          common::GetMessageWithOneParam("JSONINPUT_INVOKE_TIPS", common::GetSupportUrl(common::docParamInput)));
    }
    param.ParamPosition = "api";
  } else if (common::EqualFold(answer, "c")) {
    common::Infoln(common::GetMessageWithOneParam("AVOID_INTERACTION_ADD_PARAM_TIPS", cliForm + "=" + param.Value));
    param.ParamPosition = "both";
  } else {
    return common::Fail(common::UseTagError(common::GetMessage("INVALID_PARAMETER")));
  }
  return {};
}

}  // namespace orvex::model
