#include "cli/startup_checks.h"

#include <algorithm>
#include <filesystem>

#include "cli/dispatch.h"
#include "common/build_settings.h"
#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/log_settings.h"
#include "config/param_tables.h"
#include "config/request_timeouts.h"
#include "config/time_record.h"
#include "model/command.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

ReservedParamClassifier& Classifier() {
  static ReservedParamClassifier fn;
  return fn;
}

LatestVersionFetcher& Fetcher() {
  static LatestVersionFetcher fn;
  return fn;
}

std::pair<bool, bool> ClassifyReserved(std::string_view name) {
  if (Classifier()) return Classifier()(name);
  for (const auto& [shortName, cliName] : config::reservedParamNames()) {
    if (name == shortName) return {false, true};
    if (name == cliName) return {true, false};
  }
  return {false, false};
}

// A value that swallowed the following words: "a\" --b=c" arrives as one word.
bool HasQuoteAccident(std::string_view word) {
  return model::GetParamDetail(word).second.find(" -") != std::string::npos;
}

}  // namespace

void SetReservedParamClassifier(ReservedParamClassifier fn) { Classifier() = std::move(fn); }
void SetLatestVersionFetcher(LatestVersionFetcher fn) { Fetcher() = std::move(fn); }

void ShuffleInputParams(std::vector<std::string>& words) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (IsPositional(words[i])) continue;
    for (size_t j = i + 1; j < words.size(); ++j) {
      if (IsPositional(words[j])) {
        std::swap(words[i], words[j]);
        break;
      }
    }
  }
}

common::CliErrorType handleDuplicateParamError(std::string_view name) {
  auto [isCliForm, isShort] = ClassifyReserved(name);
  if (isCliForm) {
    return common::UseTagError(common::GetMessageWithTwoParam("RESERVED_PARAM_WITH_CLI_DUPLICATE_ERROR", name,
                                                              common::GetSupportUrl(common::docParamInput)));
  }
  if (!isShort) return common::UseTagError(common::GetMessageWithOneParam("PARAM_DUPLICATE_ERROR", name));
  return common::UseTagError(common::GetMessageWithThreeParam("RESERVED_PARAM_DUPLICATE_ERROR", name,
                                                              config::CliFormOf(name), util::ProductName));
}

common::Result<void> CheckDuplicateParam(const std::vector<std::string>& words) {
  if (words.size() < 2) return {};
  std::vector<std::string> sorted = words;
  std::sort(sorted.begin(), sorted.end());
  const auto quoteError = [] {
    return common::UseTagError(common::GetMessage("SPECIAL_QUOTE_ERROR"));
  };
  for (size_t i = 0; i + 1 < sorted.size(); ++i) {
    const std::string& w = sorted[i];
    const std::string& n = sorted[i + 1];
    if (HasQuoteAccident(w)) return common::Fail(quoteError());
    if (!w.starts_with("--") || !n.starts_with("--")) continue;
    if (common::EqualFold(w, n) && IsFlag(w))
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_DUPLICATE_ERROR", w)));
    const std::string key = model::GetParamDetail(w).first;
    if (key == model::GetParamDetail(n).first) return common::Fail(handleDuplicateParamError(key));
  }
  if (HasQuoteAccident(sorted.back())) return common::Fail(quoteError());
  return {};
}

bool checkCompParamFormatAndDup(const Complete& request) {
  std::vector<std::string> words = request.Parameter;
  if (request.CurrentArgs.starts_with("--") && request.CurrentArgs.find('=') != std::string::npos)
    words.push_back(request.CurrentArgs);
  if (!CheckDuplicateParam(words)) return false;
  // With --help anywhere the other words need not be well formed.
  if (std::any_of(words.begin(), words.end(), [](const std::string& w) { return common::EqualFold(w, "--help"); }))
    return true;
  return std::all_of(words.begin(), words.end(), [](const std::string& w) { return checkParamFormat(w); });
}

void Compatible() {
  util::RemovePath({util::JoinPath({util::ConfigDirPath, "history.log"}),
                    util::JoinPath({util::MetadataDirPath, "custom"})});
  std::error_code ec;
  std::filesystem::directory_iterator it(util::LogDirPath, ec);
  if (ec) return;
  const std::string prefix = util::CliName + ".log";
  for (const auto& entry : it) {
    std::error_code typeEc;
    if (entry.is_directory(typeEc)) continue;
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1)
      parts.push_back(name.substr(start, dot - start));
    parts.push_back(name.substr(start));
    if (parts.size() != 3) continue;
    (void)util::RenamePath(util::JoinPath({util::LogDirPath, name}),
                           util::JoinPath({util::LogDirPath, util::CliName + "." + parts[2] + ".log"}));
  }
}

common::Result<void> SetCliLogger() {
  util::CliLogger settings;
  auto read = config::ReadLogConfig(settings);
  if (!read) return common::Fail(read.error());
  if (!*read) {
    settings = util::CliLogger{};
    settings.MaxFileSize = 20;
    settings.MaxFileNum = 3;
    settings.LogLevel = 2;
    settings.LogRetentionPeriod = 0;
  } else if (settings.MaxFileSize < 1 || settings.MaxFileSize > 100) {
    common::Warnln(common::GetMessageWithOneParam("LOG_MAX_FILE_SIZE_TOO_LARGE_ERROR", util::CliName));
  }
  settings.Path = util::LogDirPath;
  util::NewCliLogger(&settings);
  return {};
}

void promptUpdate() {
  if (common::InteractiveFlag || !config::IsAlreadyTimeOut() || !Fetcher()) return;
  const config::RequestTimeouts saved = config::requestTimeouts();
  const bool savedDebug = common::DebugFlag;
  config::requestTimeouts() = config::RequestTimeouts{1, 1};
  common::DebugFlag = false;
  auto latest = Fetcher()();
  if (latest) {
    if (!common::EqualFold(*latest, build::CliVersion)) {
      common::Warnln(common::GetMessageWithThreeParam("CAN_UPDATE_TIPS", util::CliName, util::ProductName, *latest));
    }
    config::SaveTimeRecord();
  }
  common::DebugFlag = savedDebug;
  config::requestTimeouts() = saved;
}

}  // namespace orvex::cli
