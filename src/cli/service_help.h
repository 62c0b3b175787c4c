// The service help, the head of the operation help, similar-operation hints,
// the skeleton entry and the usage text of one API parameter.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "common/param_model.h"
#include "model/command.h"
#include "resource/metadata_records.h"

namespace orvex::cli {

// Product line, then the service help (service, no operation) or the
// operation help (both); only the product line without a service.
void printHelpInfo(model::Command& cmd, std::ostream& w);

// Lists the operations whose names contain the typed one (ignoring case),
// or the service hint when none does. `w` is not used: the list goes to the
// console.
void AssociationService(std::ostream& w, const model::Command& cmd, const resource::OperationList* list);

// Writes the skeleton file when service and operation are set; prints a
// failure.
void generateSkeletonInfo(model::Command& cmd);

// The usage text of a parameter as the operation help lists it: lines
// trimmed, the first closed by `fullStop` with the enumeration and format
// hint, later lines indented by four blanks; the project-id tip appended for
// the cloud project id.
std::string getUsage(std::string_view serviceCategory, std::string_view fullStop, const common::InnerParam& p);

// "[a|b]" of the enumeration and, for a name with "[N]" or "{*}" segments,
// the format hint with an example name.
std::string additionalInfoForUsage(const common::InnerParam& p);

// PROJECT_ID_TIPS for "cli-project-id", else REGION_ID_TIPS.
std::string getRegionOrProjectUsage(std::string_view name);

// The parameter stands for the cloud project id: "project-id", or a path
// "project_id" outside the tool-chain categories.
bool isNeedChangeDescription(std::string_view serviceCategory, const common::InnerParam& p);


// "." on a configuration whose language is exactly "en", else "。".
std::string UsageFullStop(const model::Command& cmd);

}  // namespace orvex::cli
