// The interactive shell: a prompt "> orvex " with live completion; every
// entered line runs as if typed after the command name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/errors.h"
#include "lineeditor/document.h"
#include "lineeditor/suggest.h"

namespace orvex::cli {

// Runs the shell until Ctrl+D. Returns after an unexpected failure too,
// having printed "[CLI_ERROR]Unknown error."; ends the process after the
// termination or quit signal. The writer is not used.
void execPrompt(std::ostream& writer);

// Runs one entered line (the empty line too) through the preparation of a
// program start and the dispatcher; prints its own failures.
void Executor(const std::string& line);

// The suggestions for the edited text, filtered by the word under the
// cursor ignoring case; none when the text only got shorter or only the
// cursor moved, and on every failure (nothing is printed).
std::vector<lineeditor::Suggest> PromptComplete(const lineeditor::Document& doc);

// Prints why the tokenizer could not split a line.
void printSplitError(const common::CliErrorType& err);

}  // namespace orvex::cli
