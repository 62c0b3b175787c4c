// The line editor's own debugging aid: an optional log file "keyline.log"
// (KEYLINE_ENABLE_LOG) and assertions that are fatal only in assertion mode
// (KEYLINE_ENABLE_ASSERT). Both are off unless the variable is exactly
// "true" or "1"; a user never sees them otherwise.
#pragma once

#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::lineeditor {

// Raised by a failed assertion in assertion mode; the prompt loop turns it
// into the error that Run returns. It never leaves this library.
struct AssertionFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes "<file>:<line>: <message>" (the caller's position) and flushes.
void Log(std::string_view message, std::source_location where = std::source_location::current());

// A false condition raises AssertionFailure in assertion mode, else logs
// "[ASSERT] <message>".
void Assert(bool condition, std::string_view message,
            std::source_location where = std::source_location::current());
// The same with a message computed only when the condition fails.
void Assert(bool condition, const std::function<std::string()>& message,
            std::source_location where = std::source_location::current());

// A failed result raises AssertionFailure in assertion mode, else logs
// "[ASSERT] <error text>".
void AssertNoError(const common::Result<void>& result,
                   std::source_location where = std::source_location::current());

// Closes the log file when it is open.
void Teardown();

// Replaces the settings read from the environment (tests): the log file
// path ("" for none) and assertion mode.
void SetDebugSettingsForTest(const std::string& logPath, bool assertMode);

}  // namespace orvex::lineeditor
