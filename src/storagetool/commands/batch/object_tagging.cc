#include "storagetool/commands/batch/object_tagging.h"

#include <utility>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/tag_option.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/commands/batch/api_object.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {
namespace {

namespace shared = framework::shared;
using framework::OptionSpec;
using framework::OptionType;
namespace texts = framework::texts;
using framework::BatchArgs;
using framework::On;
using framework::checkVltTaggingParamter;
using Reply = vltclient::Result<vltclient::BaseModel>;

// Checks the options; a put's tags are parsed into `parsed` once, for every
// object it sets.
common::Result<> check(const std::string& method, const std::vector<std::string>& tags, bool recursive,
                       std::vector<vltclient::Tag>& parsed) {
  if (method != "get" && method != "put" && method != "delete") {
    // A word it does not know is told before the invalid-args line.
    const auto known = framework::MethodOf(method);
    const std::string before = known ? std::string() : known.error().Error() + "\n";
    return assist::FailWith(common::ErrKind::InvalidArgs, before + texts::Error(texts::kInvalidArgs));
  }
  if (method == "get" && recursive) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kRecursiveGetUnsupported));
  }
  if (method == "put") {
    auto given = checkVltTaggingParamter(tags);
    if (!given) return common::Fail(framework::ErrorFailure(common::ErrKind::InvalidArgs, given.error()));
    parsed = std::move(*given);
  }
  return {};
}

constexpr std::string_view kWord = "object-tagging";

struct ObjectTaggingArgs {
  framework::LineWords url;
  std::string method;
  std::vector<std::string> tags;
  framework::BatchArgs batch;
};

common::Result<> RunObjectTagging(const ObjectTaggingArgs& args, framework::RunContext& ctx) {
  auto url = framework::BucketAndKeyOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  framework::RunReports reports(ctx, kWord);
  const framework::ObjectBatch batch{ctx, reports, args.batch};
  ApiObjectCalls calls{.method = args.method};
  std::vector<vltclient::Tag> parsedTags;  // by check, which runs before any object is set
  calls.check = [&](const std::string&) { return check(args.method, args.tags, args.batch.recursive, parsedTags); };
  calls.get = [&ctx](const std::string& b, const std::string& k, const std::string& v) -> Reply {
    vltclient::GetObjectTaggingInput input;
    input.Bucket = b;
    input.Key = k;
    input.VersionId = v;
    auto out = ctx.client->GetObjectTagging(&input, ctx.payerOptions());
    if (!out) return std::unexpected(out.error());
    if (!out->Tags.empty()) framework::printObjectTaggingListResult(ctx.console, out->Tags);
    return vltclient::BaseModel(*out);
  };
  calls.set = [&ctx, &parsedTags](const std::string& b, const std::string& k, const std::string& v) -> Reply {
    vltclient::SetObjectTaggingInput input;
    input.Bucket = b;
    input.Key = k;
    input.VersionId = v;
    input.Tags = parsedTags;
    auto out = ctx.client->SetObjectTagging(&input, ctx.payerOptions());
    if (!out) return std::unexpected(out.error());
    return vltclient::BaseModel(*out);
  };
  calls.remove = [&ctx](const std::string& b, const std::string& k, const std::string& v) -> Reply {
    vltclient::DeleteObjectTaggingInput input;
    input.Bucket = b;
    input.Key = k;
    input.VersionId = v;
    auto out = ctx.client->DeleteObjectTagging(&input, ctx.payerOptions());
    if (!out) return std::unexpected(out.error());
    return vltclient::BaseModel(*out);
  };
  return RunApiObject(batch, *url, kWord, calls);
}

// The same option, on the page only: the command never took it.
OptionSpec ShownOnly(OptionSpec o) {
  o.type = OptionType::None;
  return o;
}

const OptionSpec kMethod{.name = "method", .type = OptionType::Text, .syntax = " -method=xxx"};
const OptionSpec kTag{
    .name = "tag",
    .type = OptionType::Texts,
    .syntax = " [-tag=xxx]",
    .help = {{"-tag=xxx", "the tags of the object, eg: -tag key1=value1 -tag key2=value2"}},
};
const OptionSpec kVersionId = Described(shared::VersionId(), "the version ID of the object");
const OptionSpec kVersions = Described(shared::Versions(), "tagging versions of objects by prefix");
const OptionSpec kOutputDir =
    ShownOnly(Described(shared::OutputDir(), "the output dir, used to record the tagging results"));
const OptionSpec kEncodingType = ShownOnly(shared::EncodingType());
const OptionSpec kRecursive = Described(shared::Recursive(), "batch tagging objects by prefix");
const OptionSpec kForce = Described(shared::Force(), "force mode");

}  // namespace

const framework::CommandSpec kObjectTagging{
    .word = kWord,
    .description = "set, get, delete, batch-set or batch-delete the tagging of an object",
    .usage = {"cloud_url [options...]"},
    .summary = "set, get, delete, batch-set or batch-delete the tagging of an object",
    .syntax = {{"Syntax:",
                {"vlt://bucket/key"},
                {&kMethod, &kTag, &shared::kConfig, &shared::kCredentials, &shared::kPayer}}},
    .options = {On(kMethod, &ObjectTaggingArgs::method), On(kTag, &ObjectTaggingArgs::tags),
                On(kVersionId, &ObjectTaggingArgs::batch, &BatchArgs::versionId),
                On(kVersions, &ObjectTaggingArgs::batch, &BatchArgs::versions), &kOutputDir, &kEncodingType,
                On(kRecursive, &ObjectTaggingArgs::batch, &BatchArgs::recursive),
                On(kForce, &ObjectTaggingArgs::batch, &BatchArgs::force), &shared::kConfig, &shared::kCredentials,
                &shared::kPayer},
    .words = framework::UrlIn<&ObjectTaggingArgs::url>(),
    .run = RunObjectTagging,
};

}  // namespace orvex::storagetool::commands::batch
