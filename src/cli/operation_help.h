// The bodies of the service and operation help: a service's operations, and
// one operation's description, method and parameters; the column printer of
// every name list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/completion_request.h"
#include "common/errors.h"
#include "model/command.h"
#include "resource/metadata_records.h"

namespace orvex::cli {

void printServiceOperations(model::Command& cmd, std::ostream& w);

// The operation names, one per version of a multi-version operation, sorted.
std::vector<std::string> getParamMessage(const resource::OperationList& list);

// The operation suggestions of a service for completion, in suggestion
// order ("--cli-region" first, then "(required) " ones, then by text).
std::vector<Suggest> getParamSuggests(const resource::OperationList& list);

void printOperationDescription(const std::string& description, std::ostream& w);
void printOperationMethod(const std::string& method, std::ostream& w);
// Sorts cmd.Params (required first, then by name) and lists them after the
// fixed --cli-region entry.
void printOperationParams(model::Command& cmd, std::ostream& w);

// Prints the names in columns down the console as title-style lines. Fails,
// printing nothing, when the console width is unknown or too small.
common::Result<void> sliceColumnPrint(const std::vector<std::string>& names);
// Rows and columns of the grid, or {-1, -1}.
std::pair<int, int> getPrintRowAndCol(int count, int cellWidth);

// The cluster command names listed with the help of "qke" (cn, intl); the
// cluster part installs them.
std::vector<std::string>& ClusterCommandNames();

}  // namespace orvex::cli
