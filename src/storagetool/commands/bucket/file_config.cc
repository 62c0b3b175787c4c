#include "storagetool/commands/bucket/file_config.h"

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/commands/bucket/bucket_options.h"
#include "storagetool/commands/bucket/config_files.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using framework::Level;

// One run of a file configuration command.
class FileConfigRun {
 public:
  FileConfigRun(const framework::RunContext& ctx, const FileConfigKind& kind, const std::string& localfile)
      : ctx_(ctx), kind_(kind), localfile_(localfile) {}

  StepResult get(const std::string& bucket) {
    auto fetched = kind_.fetch(*ctx_.client, bucket, ctx_.payerOptions());
    if (!fetched) {
      logFailure("get", bucket, fetched.error().Message());
      return std::unexpected(stepError(fetched.error()));
    }
    auto document = kind_.json ? indentJson(fetched->document) : indentXml(fetched->document);
    if (!document) {
      framework::doLog(Level::ERROR,
                     fmt::format("{} indent error, {}", kind_.json ? "json" : "xml", document.error().Error()));
      return std::unexpected(stepError(document.error().Error()));
    }
    if (!localfile_.empty()) {
      if (auto w = writeBytesToFile(ctx_.console, ctx_.files, localfile_, *document); !w) {
        if (kind_.json) {
          logFailure("get", bucket, w.error().Error());
        } else {
          framework::doLog(Level::ERROR, fmt::format("write bytes error, {}", w.error().Error()));
        }
        return std::unexpected(stepError(w.error().Error()));
      }
    } else {
      ctx_.console.write(assist::TerminalLines(*document));
      ctx_.console.line("\n");
    }
    return succeeded("Get", bucket, fetched->requestId);
  }

  StepResult put(const std::string& bucket) {
    if (localfile_.empty()) {
      if (kind_.json) logFailure("put", bucket, std::string(framework::texts::kLocalfileNotSet));
      return std::unexpected(stepError(std::string(framework::texts::kLocalfileNotSet)));
    }
    auto payload = kind_.load(cleanPath(localfile_));
    if (!payload) {
      if (kind_.json) {
        logFailure("put", bucket, payload.error().Error());
      } else {
        framework::doLog(Level::ERROR, fmt::format("transfer localfile to struct err, {}", payload.error().Error()));
      }
      return std::unexpected(stepError(payload.error().Error()));
    }
    auto stored = kind_.store(*ctx_.client, bucket, *payload, ctx_.payerOptions());
    if (!stored) {
      logFailure("put", bucket, stored.error().Message());
      return std::unexpected(stepError(stored.error()));
    }
    return succeeded("Put", bucket, *stored);
  }

  StepResult remove(const std::string& bucket) {
    auto removed = kind_.remove(*ctx_.client, bucket, ctx_.payerOptions());
    if (!removed) {
      logFailure("delete", bucket, removed.error().Message());
      return std::unexpected(stepError(removed.error()));
    }
    return succeeded("Delete", bucket, *removed);
  }

 private:
  // The tool log's failure line of a step.
  void logFailure(std::string_view step, const std::string& bucket, const std::string& error) const {
    const std::string shown = kind_.json ? "[" + error + "]" : error;
    framework::doLog(Level::ERROR, fmt::format("{} {} failed for bucket [{}], error: {}", step, kind_.noun, bucket, shown));
  }
  std::string succeeded(std::string_view step, const std::string& bucket, const std::string& requestId) const {
    return fmt::format("{} {} succeed for bucket [{}], requestId is [{}]", step, kind_.noun, bucket, requestId);
  }

  const framework::RunContext& ctx_;
  const FileConfigKind& kind_;
  const std::string& localfile_;
};

}  // namespace

common::Result<> RunFileConfig(const FileConfigArgs& args, framework::RunContext& ctx, const FileConfigKind& kind) {
  FileConfigRun run(ctx, kind, args.localfile);
  return RunMethodSteps(args.url, ctx, args.method,
                        {[&run](const std::string& b) { return run.get(b); },
                         [&run](const std::string& b) { return run.put(b); },
                         [&run](const std::string& b) { return run.remove(b); }});
}

framework::CommandSpec FileConfigSpec(const FileConfigPage& page) {
  return {
      .word = page.word,
      .description = page.description,
      .usage = {"cloud_url [options...]"},
      .summary = page.description,
      .syntax = {{"Syntax:",
                  {"vlt://bucket", framework::Req(kFileMethod, "xxx"), framework::Opt(*page.localfile, "xxx"),
                   framework::Opt(framework::shared::kConfig, "xxx")},
                  {&framework::shared::kCredentials, &framework::shared::kPayer}}},
      .options = {framework::On(kFileMethod, &FileConfigArgs::method),
                  framework::On(*page.localfile, &FileConfigArgs::localfile), &framework::shared::kCredentials,
                  &framework::shared::kPayer},
      .words = framework::UrlIn<&FileConfigArgs::url>(),
      .run = page.run,
  };
}

framework::OptionSpec LocalfileOption(std::string_view help) {
  return {.name = "localfile", .type = framework::OptionType::Text, .help = {{"-localfile=xxx", help}}};
}

common::Result<std::any> transferXmlFileToStruct(
    const std::string& path, std::string_view root,
    const std::function<common::Result<std::any>(const vltclient::XmlNode&)>& decode) {
  auto bytes = transferFileToByte(path);
  if (!bytes) return common::Fail(bytes.error());
  auto doc = vltclient::XmlDocument::parse(*bytes);
  if (!doc) return common::Fail(common::CliErrorType{fmt::format("parser xml err: {}", doc.error().Message())});
  if (auto r = vltclient::expectRoot(doc->root(), root); !r) {
    return common::Fail(common::CliErrorType{fmt::format("parser xml err: {}", r.error().Message())});
  }
  auto record = decode(doc->root());
  if (!record) return record;
  if (auto v = doc->verdict(); !v) {
    return common::Fail(common::CliErrorType{fmt::format("parser xml err: {}", v.error().Message())});
  }
  return record;
}

}  // namespace orvex::storagetool::commands::bucket
