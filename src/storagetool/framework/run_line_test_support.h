// A test fixture that runs a command line as the dispatcher runs it, on a
// configuration of its own in a temporary HOME (a service nobody answers
// at), and keeps what the run printed beside its result.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/command.h"

namespace orvex::storagetool::framework::fakes {

class RunLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
    Config() = ConfigState{};
    Config().configFileUrl = dir_ / "main.cfg";
    testing_support::WriteFile(dir_ / "main.cfg",
                               "ak=AK\nsk=SK\nendpoint=http://127.0.0.1:9\nutilLogPath=\nsdkLogPath=\n");
    ASSERT_TRUE(InitConfigFile({}, true));
  }
  void TearDown() override {
    clients_.clean();
    Config() = ConfigState{};
  }
  // The run's result; what it printed on standard output is in `printed`.
  common::Result<> Run(const CommandSpec& spec, const std::vector<std::string>& words) {
    Command command(spec);
    testing::internal::CaptureStdout();
    auto r = command.parse(words, clients_);
    printed = testing::internal::GetCapturedStdout();
    return r;
  }

  StorageClients clients_;
  testing_support::TempDir dir_;
  testing_support::EnvGuard home_{"HOME", dir_.path().c_str()};
  std::string printed;
};

}  // namespace orvex::storagetool::framework::fakes
