#include "config/log_settings.h"

#include <algorithm>
#include <cctype>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "config/config_files.h"
#include "config/config_json.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

std::string LogConfigPath() { return util::JoinPath({util::ConfigDirPath, "logConfig.json"}); }

std::string MissingText() { return common::GetMessageWithOneParam("LOG_CONFIGURATION_NOTEXIST_ERROR", util::CliName); }

common::CliErrorType ReadError(std::string_view cause) {
  return common::UseTagError(common::GetMessageWithOneParam(
      "LOG_CONFIG_READ_ERROR", common::GetMessageWithTwoParam("READ_FILE_ERROR", LogConfigPath(), cause)));
}

// Reads logConfig.json at `path` into `out`; false when there is none (its
// error is left to the caller, so that a run without the file builds no
// message).
common::Result<bool> readLogConfigFile(const std::string& path, util::CliLogger& out) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) {
    const FileReadError& e = bytes.error();
    switch (e.kind) {
      case ReadFailure::StatDenied:
        return common::Fail(ReadError(common::GetMessage("FILE_PERMISSION_ERROR")));
      case ReadFailure::StatMissing:
        return false;
      case ReadFailure::StatOther:
        return common::Fail(
            common::UseTagError(common::GetMessageWithOneParam("LOG_CONFIG_READ_ERROR", e.ec.message())));
      case ReadFailure::Oversize:
        return common::Fail(ReadError(common::GetMessage("FILE_OVERSIZE_ERROR")));
      case ReadFailure::ReadFailed:
        return common::Fail(ReadError(util::HandleOpenOrReadAfterOsStatErr(e.ec)));
      case ReadFailure::NotRegular:
        return common::Fail(ReadError(common::GetMessage("NOT_REGULAR_FILE_ERROR")));
    }
  }
  auto parsed = ParseJson(*bytes);
  if (!parsed) return common::Fail(ReadError(parsed.error().errMessage));
  if (parsed->is_null()) return true;
  if (!parsed->is_object()) return common::Fail(ReadError("logConfig.json: an object is expected"));
  long long size = out.MaxFileSize, num = out.MaxFileNum, period = out.LogRetentionPeriod;
  auto r = ForEachKnownMember(*parsed, {"maxFileSize", "maxFileNum", "logLevel", "logRetentionPeriod"},
                              [&](int i, const ojson& v) -> common::Result<void> {
                                switch (i) {
                                  case 0: return ReadInt(v, "maxFileSize", size);
                                  case 1: return ReadInt(v, "maxFileNum", num);
                                  case 3: return ReadInt(v, "logRetentionPeriod", period);
                                  default: break;
                                }
                                if (v.is_null()) return {};
                                const int level = v.is_string() ? LogLevelFromName(v.get<std::string>()) : -1;
                                if (level < 0) {
                                  return common::Fail(common::CliErrorType{
                                      "logLevel: a level name (error, warning, info) is expected"});
                                }
                                out.LogLevel = level;
                                return {};
                              });
  if (!r) return common::Fail(ReadError(r.error().errMessage));
  if (num < INT32_MIN || num > INT32_MAX || period < INT32_MIN || period > INT32_MAX) {
    return common::Fail(ReadError("logConfig.json: a number is out of range"));
  }
  out.MaxFileSize = size;
  out.MaxFileNum = static_cast<int>(num);
  out.LogRetentionPeriod = static_cast<int>(period);
  return true;
}

common::CliErrorType ShouldBeInt(std::string_view name) {
  return common::UseTagError(common::GetMessageWithOneParam("PARAM_SHOULD_BE_INT_ERROR", name));
}

common::CliErrorType InvalidLevel(std::string_view name) {
  return common::UseTagError(common::GetMessageWithTwoParam("INPUT_VALID_LOG_LEVEL_ERROR", name, "info,warning,error"));
}

}  // namespace

int LogLevelFromName(std::string_view name) {
  const std::string lower = common::ToLower(name);
  static const std::pair<std::string_view, int> names[] = {
      {"panic", 0}, {"fatal", 1}, {"error", 2}, {"warn", 3}, {"warning", 3}, {"info", 4}, {"debug", 5}, {"trace", 6}};
  for (auto& [n, v] : names) {
    if (n == lower) return v;
  }
  return -1;
}

std::string LogLevelName(int level) {
  static const char* names[] = {"panic", "fatal", "error", "warning", "info", "debug", "trace"};
  if (level < 0 || level > 6) return "unknown";
  return names[level];
}

common::Result<bool> ReadLogConfig(util::CliLogger& out) {
  util::CliLogger rec;
  rec.MaxFileSize = 0;
  rec.MaxFileNum = 0;
  rec.LogLevel = 0;
  rec.LogRetentionPeriod = 0;
  auto r = readLogConfigFile(LogConfigPath(), rec);
  out = r && !*r ? util::CliLogger{} : rec;
  return r;
}

common::Result<void> GetLogConfig(util::CliLogger& out) {
  auto r = ReadLogConfig(out);
  if (!r) return common::Fail(r.error());
  if (!*r) return common::Fail(common::UseTagError(MissingText()));
  return {};
}

common::Result<void> checkLevel(std::string_view shownName, const common::InputParam& p) {
  if (logLevels().count(p.Value)) return {};
  return common::Fail(InvalidLevel(shownName));
}

common::Result<void> checkMaxFileSize(std::string_view shownName, const common::InputParam& p) {
  long long n = 0;
  if (!ParseDecimalInt(p.Value, n)) return common::Fail(ShouldBeInt(shownName));
  if (n < 1 || n > 100) {
    return common::Fail(common::UseTagError(
        common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", shownName, RangeText(1, 100))));
  }
  return {};
}

common::Result<void> checkIntTypeParam(std::string_view shownName, const common::InputParam& p) {
  long long n = 0;
  if (!ParseDecimalInt(p.Value, n) || n < 0 || n > INT32_MAX) return common::Fail(ShouldBeInt(shownName));
  return {};
}

LogParamChecker logParamCheckers(std::string_view name) {
  if (name == "level") return &checkLevel;
  if (name == "max-file-num" || name == "retention-period") return &checkIntTypeParam;
  if (name == "max-file-size") return &checkMaxFileSize;
  return nullptr;
}

common::Result<void> SetLogConfig(const common::InputParams& params) {
  util::CliLogger rec;
  if (auto r = ReadLogConfig(rec); !r) return common::Fail(r.error());
  auto value = [&](const char* name) -> const common::InputParam* {
    auto it = params.find(name);
    return it == params.end() || !it->second ? nullptr : it->second.get();
  };
  if (auto* p = value("level")) {
    auto it = logLevels().find(p->Value);
    if (it == logLevels().end()) return common::Fail(InvalidLevel("level"));
    rec.SetLevel(it->second);
  }
  long long n = 0;
  if (auto* p = value("max-file-num")) {
    if (!ParseDecimalInt(p->Value, n) || n < INT32_MIN || n > INT32_MAX) return common::Fail(ShouldBeInt("max-file-num"));
    rec.MaxFileNum = static_cast<int>(n);
  }
  if (auto* p = value("max-file-size")) {
    if (!ParseDecimalInt(p->Value, n)) return common::Fail(ShouldBeInt("max-file-size"));
    rec.MaxFileSize = n;
  }
  if (auto* p = value("retention-period")) {
    if (!ParseDecimalInt(p->Value, n) || n < INT32_MIN || n > INT32_MAX) {
      return common::Fail(ShouldBeInt("retention-period"));
    }
    rec.LogRetentionPeriod = static_cast<int>(n);
  }
  ojson j = ojson::object();
  j["maxFileSize"] = rec.MaxFileSize;
  j["maxFileNum"] = rec.MaxFileNum;
  j["logLevel"] = LogLevelName(rec.LogLevel);
  j["logRetentionPeriod"] = rec.LogRetentionPeriod;
  if (auto r = WriteWholeFile(LogConfigPath(), RenderIndented(j), 0600); !r) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam(
        "SAVE_LOG_CONFIG_ERROR", common::GetMessageWithTwoParam("WRITE_FILE_ERROR", LogConfigPath(),
                                                                r.error().errMessage))));
  }
  util::CliLogInfoAndInfoln(common::GetMessage("CONFIG_SET_SUCCESS"));
  return {};
}

void ShowLogConfig(std::ostream& w) {
  util::CliLogger rec;
  if (auto r = GetLogConfig(rec); !r) {
    common::Errorln(r.error());
    return;
  }
  ojson j = ojson::object();
  j["maxFileSize"] = rec.MaxFileSize;
  j["maxFileNum"] = rec.MaxFileNum;
  j["logLevel"] = LogLevelName(rec.LogLevel);
  j["logRetentionPeriod"] = rec.LogRetentionPeriod;
  common::WriteText(&w, j.dump(2, ' ', false, ojson::error_handler_t::replace) + "\n");
}

}  // namespace orvex::config
