// Test support for request assembly (included by *_test.cc only): API
// parameter builders, a context over a parameter list and captured console.
#pragma once

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/credential_hooks.h"
#include "cli/service_hooks.h"
#include "common/console.h"
#include "common/param_model.h"
#include "common/run_flags.h"
#include "config/configuration.h"
#include "config/param_tables.h"
#include "config/request_timeouts.h"
#include "model/context.h"
#include "util/paths.h"

namespace orvex::cli::testing {

// "a.[N].b" -> {"a", "[N]", "b"}.
inline std::vector<std::string> Segs(std::string_view dotted) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t dot; (dot = dotted.find('.', start)) != std::string_view::npos; start = dot + 1) {
    out.emplace_back(dotted.substr(start, dot - start));
  }
  out.emplace_back(dotted.substr(start));
  return out;
}

inline common::InnerParam Api(std::string_view dotted, std::string position, std::string type = "string") {
  common::InnerParam p;
  p.Name = Segs(dotted);
  p.Position = std::move(position);
  p.ParamType = std::move(type);
  p.Minimum = common::kNoMinimum;
  p.Maximum = common::kNoMaximum;
  return p;
}

inline common::InnerParam Required(common::InnerParam p) {
  p.Required = true;
  return p;
}

// Captures the console, feeds console input, resets the run flags.
class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::SetConsoleStream(&out_);
    common::SetInputStream(&in_);
    common::SetAnsiColor(false);
    common::MessageLanguage = "en";
    common::WarnMode = true;
    common::DryRunFlag = false;
    common::DebugFlag = false;
    common::YesFlag = false;
    config::requestTimeouts() = {};
    CredentialHooksSlot() = {};
    ServiceCallHooksSlot() = {};
    ctx_ = model::NewContext();
    ctx_->Write = &written_;
  }
  void TearDown() override {
    common::SetConsoleStream(nullptr);
    common::SetInputStream(nullptr);
    common::DryRunFlag = false;
    CredentialHooksSlot() = {};
    ServiceCallHooksSlot() = {};
  }

  void Input(const std::string& text) {
    in_.clear();
    in_.str(text);
  }
  std::string Console() const { return out_.str(); }
  std::string Written() const { return written_.str(); }

  model::Command& Cmd() { return *ctx_->Command; }
  void SetParams(std::vector<common::InnerParam> params) { Cmd().Params = std::move(params); }
  // Typed --name=value words (IsCustom set as the dispatcher sets it).
  common::InputParamPtr Type(const std::string& name, const std::string& value) {
    auto p = common::MakeInputParam(value);
    p->IsCustom = value.size() >= 7 && value.starts_with("custom.");
    ctx_->InputParams[name] = p;
    return p;
  }
  // A profile for the call itself.
  config::Profile& CallProfile(std::string mode = "AKSK") {
    Cmd().Profile = std::make_shared<config::Profile>("default");
    Cmd().Profile->AuthMode = std::move(mode);
    return *Cmd().Profile;
  }

  std::shared_ptr<model::Context> ctx_;
  std::ostringstream out_;
  std::ostringstream written_;
  std::istringstream in_;
};

}  // namespace orvex::cli::testing
