// Test fixture of the output formatter: captures the console, prints plain
// (no colour), warnings on, and a console of a chosen width.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "config/output_info.h"
#include "util/terminal_size.h"

namespace orvex::output {

// The output options of a command without output options, with a JSON filter.
inline config::OutputInfo RawInfo(std::string filter = "") {
  config::OutputInfo info;
  info.OutputFormat = "raw";
  info.TableColsKey = "cli-output-cols";
  info.TableRowsKey = "cli-output-rows";
  info.JsonFilterKey = "cli-json-filter";
  info.FilterExpression = std::move(filter);
  return info;
}

// The options of the rows and columns table.
inline config::OutputInfo TableInfo(std::string rows, std::vector<std::string> fields) {
  config::OutputInfo info = RawInfo(std::move(rows));
  info.OutputFormat = "table";
  info.Fields = std::move(fields);
  return info;
}

// A JSON list of n objects {"a":1}.
inline std::string ObjectList(int n) {
  std::string json = "[";
  for (int i = 0; i < n; ++i) json += std::string(i ? "," : "") + "{\"a\":1}";
  return json + "]";
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::SetConsoleStream(&console_);
    common::SetAnsiColor(false);
    common::WarnMode = true;
    common::DebugFlag = false;
    SetWidth(120);
  }
  void TearDown() override {
    common::SetConsoleStream(nullptr);
    util::SetTerminalColumnsSource(nullptr);
    common::WarnMode = true;
    common::DebugFlag = false;
  }

  // The console width the renderers see; nullopt: not a terminal.
  static void SetWidth(std::optional<int> columns) {
    width_ = columns;
    util::SetTerminalColumnsSource([] { return width_; });
  }

  // What was printed to the console since the last call.
  std::string Console() {
    std::string s = console_.str();
    console_.str("");
    return s;
  }

  std::ostringstream console_;
  static inline std::optional<int> width_;
};

}  // namespace orvex::output
