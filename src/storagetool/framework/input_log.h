// The typed command line as the tool log records it, secrets masked.
#pragma once

#include <string>
#include <vector>

namespace orvex::storagetool::framework {

// The words joined by blanks with one blank at the end; the whole value of
// -i, -k, -t, -token, -ac, -privateKey and -sSecKey ("-i=v" and "-i v", one
// or two dashes) becomes "xxx", and so does the password inside a proxy URL.
std::string MaskUserInput(const std::vector<std::string>& words);

// Logs "User input command \"%s\"" with the masked line at INFO. A line
// typed before the tool log is open (the one-shot run) is kept and written
// once the log opens.
void logUserInput(const std::vector<std::string>& words);
// Writes the kept line, if any (the client set-up, right after opening).
void flushPendingUserInput();

}  // namespace orvex::storagetool::framework
