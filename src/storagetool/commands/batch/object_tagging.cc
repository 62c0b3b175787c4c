#include "storagetool/commands/batch/object_tagging.h"

#include <utility>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/console.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/tag_option.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/commands/batch/api_object.h"
#include "storagetool/command/i18n/error_texts.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {
namespace {

namespace shared = command::shared;
using command::OptionSpec;
using command::OptionType;
namespace texts = command::texts;
using command::BatchArgs;
using command::On;
using command::checkVltTaggingParamter;
using Reply = vltclient::Result<vltclient::BaseModel>;

// Checks the options; a put's tags are parsed into `parsed` once, for every
// object it sets.
common::Result<> check(const std::string& method, const std::vector<std::string>& tags, bool recursive,
                       std::vector<vltclient::Tag>& parsed) {
  if (method != "get" && method != "put" && method != "delete") {
    // getMethod prints its own line for a word it does not know.
    if (!method.empty()) command::getMethod(method);
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
  }
  if (method == "get" && recursive) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kRecursiveGetUnsupported));
  }
  if (method == "put") {
    auto given = checkVltTaggingParamter(tags);
    if (!given) return common::Fail(command::ErrorFailure(common::ErrKind::InvalidArgs, given.error()));
    parsed = std::move(*given);
  }
  return {};
}

constexpr std::string_view kWord = "object-tagging";

struct ObjectTaggingArgs {
  command::LineWords url;
  std::string method;
  std::vector<std::string> tags;
  command::BatchArgs batch;
};

common::Result<> RunObjectTagging(const ObjectTaggingArgs& args, command::RunContext& ctx) {
  auto url = command::BucketAndKeyOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  command::RunReports reports(ctx, kWord);
  const command::ObjectBatch batch{ctx, reports, args.batch};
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
    if (!out->Tags.empty()) command::printObjectTaggingListResult(out->Tags);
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

const command::CommandSpec kObjectTagging{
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
    .words = command::UrlIn<&ObjectTaggingArgs::url>(),
    .run = RunObjectTagging,
};

}  // namespace orvex::storagetool::commands::batch
