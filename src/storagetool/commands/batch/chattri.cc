/*
 * Turns one command line into the requests that change a single property of a bucket, an object or
 * a listed set of objects. RunChattri resolves the URL, builds the run and hands its steps to
 * chooseAction as callbacks. checkParams has to come before the other steps: it fills scType,
 * aclType, doc or meta, and the steps choose their request by which of these is set. Single
 * objects and listed objects meet in objectTask, which builds the request and its messages. The
 * option table at the end binds the command's own options to the fields of ChattriArgs that the
 * run reads.
 */
#include "storagetool/commands/batch/chattri.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/object_batch.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/commands/batch/chattri_params.h"
#include "vltclient/bucket_inputs.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {

using namespace framework;

namespace {

using Metadata = std::map<std::string, std::string>;

constexpr std::string_view kWord = "chattri";

// The option values exactly as typed. Nothing here is checked yet: checkParams turns these words
// into the typed fields of Chattri, and the messages go on quoting the typed words for storage
// class and metadata.
struct ChattriArgs {
  LineWords url;
  std::string sc, acl, aclXml, meta, direct;
  BatchArgs batch;
  ReportArgs reports;
};

// One run of chattri: its batch, its options and the property they ask for.
struct Chattri {
  // Both are references, so the batch and the arguments must outlive the run; RunChattri keeps all
  // of them in one frame.
  const ObjectBatch& batch;
  const ChattriArgs& args;
  // Filled by checkParams and only read by the steps. After a successful check at most one of
  // scType, aclType, doc and meta holds something, which is why the steps can test them in turn
  // without looking for clashes.
  std::string scType, aclType;
  std::optional<AclDocument> doc;
  std::optional<Metadata> meta;
  BucketVersions versions;

  const std::string& sc() const { return args.sc; }
  const std::string& acl() const { return args.acl; }
  const std::string& aclXml() const { return args.aclXml; }
  const std::string& metadata() const { return args.meta; }
  const std::string& direct() const { return args.direct; }
  vltclient::VltClient& client() const { return *batch.ctx.client; }
  std::vector<vltclient::extensionOptions> payerOptions() const { return batch.ctx.payerOptions(); }

  // Checks the options and leaves the result in the fields above. An empty `key` without recursion
  // means the target is the bucket itself, which matters only for the ACL words.
  common::Result<> checkParams(const std::string& key) {
    const auto invalid = [](std::string text) { return assist::FailWith(common::ErrKind::InvalidArgs, std::move(text)); };
    // Start from nothing, so that no value of an earlier check can steer a step.
    scType.clear();
    aclType.clear();
    doc.reset();
    meta.reset();
    const std::string joined = sc() + acl() + aclXml() + metadata();
    // Exactly one of the four may be given. The joined text equals one of its parts only when the
    // other three are empty: "a" alone joins to "a", while "a" and "b" join to "ab", which matches
    // neither.
    if (joined.empty() || (joined != sc() && joined != acl() && joined != aclXml() && joined != metadata())) {
      return invalid(texts::Error(texts::kChattriOneOf));
    }
    // Checked before the property values, so a refused payer is the error shown even when the
    // property is wrong too.
    if (auto payer = PayerChecked(batch.ctx.payer); !payer) return payer;
    if (!sc().empty()) {
      auto t = StorageClassOf(sc());
      if (!t) return common::Fail(t.error());
      // The converted value goes into the requests; sc() keeps the word as typed for the messages.
      scType = *t;
    }
    if (!acl().empty()) {
      auto t = !key.empty() || batch.args.recursive ? ObjectAclOf(acl()) : BucketAclOf(acl());
      if (!t) return common::Fail(t.error());
      aclType = *t;
    }
    if (!aclXml().empty()) {
      // The document is read once here, so a malformed one stops the run before a request is sent,
      // and later steps share the parsed copy.
      auto d = ReadAclXml(aclXml());
      if (!d) return invalid(texts::Error(texts::AclXmlMalformed(d.error().Error())));
      doc = *d;
    }
    // From here on only metadata is left. The directive is looked at only in this case; given with
    // another property it has no effect.
    if (metadata().empty()) return {};
    // The match is exact in case, and an empty directive is refused as well: metadata needs one of
    // these two words beside it.
    if (direct() != "REPLACE_NEW" && direct() != "REPLACE") return invalid(texts::Error(texts::kMetaWithDirect));
    meta = ParseChattriMetadata(metadata());
    if (!meta) return invalid(texts::Error(texts::InvalidMetadata(metadata())));
    return {};
  }

  // The bucket call's failure, logged and carried with its line.
  static common::Result<> bucketFailed(const vltclient::Error& error, std::string_view prefix) {
    const LoggedError logged = doLogError(error, Level::INFO, prefix);
    return assist::FailWith(common::ErrKind::Executed, assist::TerminalLine(logged.text));
  }

  // Sends at most one request for the bucket itself: the storage class policy when scType is set,
  // otherwise the ACL. Unlike the object steps it does not ask for the bucket's version first.
  common::Result<> bucketStep(const std::string& bucket) {
    if (!scType.empty()) {
      vltclient::SetBucketStoragePolicyInput input;
      input.Bucket = bucket;
      input.StorageClass = scType;
      auto out = client().SetBucketStoragePolicy(&input, payerOptions());
      if (!out) {
        return bucketFailed(out.error(),
                            fmt::format("Set the default storage class of bucket [{}] to [{}] failed", bucket, sc()));
      }
      doLogAndPrint(batch.ctx.console, Level::INFO, fmt::format("Set the default storage class of bucket [{}] to [{}] successfully, "
                                             "request id [{}]",
                                             bucket, sc(), out->RequestId));
      return {};
    }
    // With neither an ACL word nor a document there is no bucket request to make, and the step
    // ends as a success without printing anything.
    if (aclType.empty() && !doc) return {};
    vltclient::SetBucketAclInput input;
    input.Bucket = bucket;
    if (doc) {
      // A document is sent as owner and grants, an ACL word in the ACL field; the request carries
      // one form or the other. The empty key makes ownerOf read the bucket's ACL.
      input.Owner.ID = ownerOf(bucket, "", "");
      input.Grants = transGrants(*doc);
    } else {
      input.ACL = aclType;
    }
    // A document has no short name to show, so the message then leaves out the "to [...]" part.
    const std::string suffix = aclType.empty() ? "" : fmt::format(" to [{}]", aclType);
    auto out = client().SetBucketAcl(&input, payerOptions());
    if (!out) return bucketFailed(out.error(), fmt::format("Set the acl of bucket [{}]{} failed", bucket, suffix));
    doLogAndPrint(batch.ctx.console, Level::INFO,
                  fmt::format("Set the acl of bucket [{}]{} successfully, request id [{}]", bucket, suffix, out->RequestId));
    return {};
  }

  // The document's owner, else the current ACL's (a failed read leaves it empty).
  std::string ownerOf(const std::string& bucket, const std::string& key, const std::string& vid) {
    // Needs `doc` to be set, since it is dereferenced without a test; the callers ask only in
    // their document branch. The ID is trimmed first, so " own " gives "own" and an ID of blanks
    // counts as missing.
    if (std::string id(common::TrimSpace(doc->OwnerID)); !id.empty()) return id;
    if (key.empty()) {
      auto acl = client().GetBucketAcl(bucket, payerOptions());
      return acl ? acl->Owner.ID : "";
    }
    vltclient::GetObjectAclInput input;
    input.Bucket = bucket;
    input.Key = key;
    // The version goes along, so that the owner read belongs to the same version whose ACL is
    // about to be replaced.
    input.VersionId = vid;
    auto acl = client().GetObjectAcl(&input, payerOptions());
    return acl ? acl->Owner.ID : "";
  }

  // Succeeds only when the bucket's version is known and not below "3.0". The steps call it for
  // storage class changes on objects; ACL and metadata changes go ahead without it.
  common::Result<> isNewVersionBucket(const std::string& bucket) {
    const std::string v = versions.checkBucketVersion(batch.ctx, bucket);
    // This compares text, not numbers. "unknown" sorts after "3.0" because letters follow digits,
    // so it passes this test and needs the one below.
    if (v < "3.0") {
      return common::Fail(common::CliErrorType{
          fmt::format("Bucket [{}] cannot support setObjectMetadata interface, skip the storage class action", bucket)});
    }
    if (v == "unknown") {
      return common::Fail(common::CliErrorType{fmt::format("Bucket [{}] cannot support setObjectMetadata interface, "
                                                           "due to check vlt version failed, skip the storage class "
                                                           "action",
                                                           bucket)});
    }
    return {};
  }

  // The step for one named object. The version check comes before the task is built, so a bucket
  // that does not qualify fails as Unsupported and no object request is made. `mode` is passed
  // through to RunObjectTask.
  common::Result<> objectStep(const std::string& bucket, const std::string& key, int mode) {
    if (!scType.empty()) {
      if (auto r = isNewVersionBucket(bucket); !r) return common::Fail(ErrorFailure(common::ErrKind::Unsupported, r.error()));
    }
    return SingleResult(objectTask(bucket, key, batch.args.versionId, mode));
  }

  // The one object call the run's property asks for.
  ObjectResult objectTask(const std::string& bucket, const std::string& key, const std::string& vid, int mode) {
    // The optional pieces bring their own spaces, so a message reads well with or without them:
    // "Set the acl of object [k] with version id [7] in the bucket [b] to [private] failed", and
    // without a version "Set the acl of object [k] in the bucket [b] to [private] failed".
    const std::string withVersion = vid.empty() ? "" : fmt::format("with version id [{}] ", vid);
    std::string what, last;
    // The functions put into the task refer to this call's parameters and local strings, so they
    // must not be used after RunObjectTask has returned.
    ObjectTask task{bucket, key, vid};
    if (!scType.empty()) {
      what = "storage class";
      last = fmt::format(" to [{}]", sc());
      task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
        vltclient::SetObjectMetadataInput input;
        input.Bucket = bucket;
        input.Key = key;
        input.VersionId = vid;
        input.StorageClass = scType;
        // The directive is fixed for a class change; the one typed by the user is used only in the
        // metadata branch.
        input.MetadataDirective = "REPLACE_NEW";
        auto out = client().SetObjectMetadata(&input, payerOptions());
        if (!out) return std::unexpected(out.error());
        return vltclient::BaseModel(*out);
      };
    } else if (!aclType.empty() || doc) {
      what = "acl";
      last = aclType.empty() ? "" : fmt::format(" to [{}]", aclType);
      task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
        vltclient::SetObjectAclInput input;
        input.Bucket = bucket;
        input.Key = key;
        input.VersionId = vid;
        if (doc) {
          // Looked up inside the call: when the document names no owner, every object costs one
          // extra ACL read before its own request. If that read fails, the request still goes out
          // with an empty owner.
          input.AccessControlPolicy.Owner.ID = ownerOf(bucket, key, vid);
          input.AccessControlPolicy.Grants = transGrants(*doc);
        } else {
          input.ACL = aclType;
        }
        return client().SetObjectAcl(&input, payerOptions());
      };
    } else {
      // Reached when no class, ACL word or document is set. checkParams has then filled `meta`,
      // which the call below dereferences without a test.
      what = "metadata";
      last = fmt::format(" to [{}]", metadata());
      task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
        vltclient::SetObjectMetadataInput input;
        input.Bucket = bucket;
        input.Key = key;
        input.VersionId = vid;
        input.MetadataDirective = direct();
        // One call fills both parts of the request. For "Content-Type:text/plain#color:red" the
        // content type lands in HttpHeader, and only color is returned into Metadata.
        input.Metadata = GetHttpHeader(*meta, input.HttpHeader);
        auto out = client().SetObjectMetadata(&input, payerOptions());
        if (!out) return std::unexpected(out.error());
        return vltclient::BaseModel(*out);
      };
    }
    task.printOk = [&](int64_t, const vltclient::BaseModel& reply) {
      doLogAndPrint(batch.ctx.console, Level::INFO, fmt::format("Set the {} of object [{}] {}in the bucket [{}]{} successfully, request id "
                                             "[{}]",
                                             what, key, withVersion, bucket, last, reply.RequestId));
    };
    task.failedText = [&](int64_t) {
      return fmt::format("Set the {} of object [{}] {}in the bucket [{}]{} failed", what, key, withVersion, bucket, last);
    };
    return RunObjectTask(batch.reports, mode, task);
  }

  // Lists the objects or versions under the prefix and runs objectTask for those that need the
  // change. What differs by property is the wording and, for a storage class, the version check
  // and the filter on listed entries.
  common::Result<> prefixStep(const std::string& bucket, const std::string& prefix) {
    std::string actionName = "set the metadata of object", failText = "set the object metadata";
    if (!scType.empty()) {
      // Asked once before the listing, because the listed objects go straight to objectTask and so
      // bypass the check in objectStep.
      if (auto r = isNewVersionBucket(bucket); !r) return common::Fail(ErrorFailure(common::ErrKind::Unsupported, r.error()));
      actionName = failText = "change the storage class";
    } else if (!aclType.empty() || doc) {
      actionName = failText = "change the acl";
    }
    return recursiveAction(
        batch,
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) -> Submitted {
          // Has to pass before anything is listed; on failure zero submitted items go back
          // together with the error.
          if (auto r = handlePosixBucketWithVersion(batch.ctx, bucket, batch.args.versions); !r) {
            // Its line comes now, before the summary; the listing fails with its name.
            return Submitted{0, vltclient::Error::Client(ReportNow(batch.ctx.console, r.error()).Error())};
          }
          // Lower case to match StorageClassWord in the object filter. It lives only in this
          // lambda, so the filter that refers to it must not be kept beyond the submit call.
          const std::string target = common::ToLower(scType);
          if (batch.args.versions) {
            // Each listed version is changed under its own id. The filter picks out versions that
            // already have the wanted class; for an ACL or metadata it picks none.
            return submitListVersionsTask(
                batch, bucket, prefix, actionName, pool, bar,
                [this](const std::string& b, const std::string& k, const std::string& v) { return objectTask(b, k, v, 2); },
                [&](const vltclient::Version& v) { return !scType.empty() && v.StorageClass == scType; }, nullptr,
                false);
          }
          return submitListObjectsTask(
              batch, bucket, prefix, actionName, pool, bar,
              [this](const std::string& b, const std::string& k) { return objectTask(b, k, "", 2); },
              [&](const vltclient::Content& c) {
                // Only a class change can leave objects out, since the listing shows the class but
                // gives nothing to compare an ACL or metadata with.
                if (scType.empty()) return false;
                // Reached for class changes only: with the posix option a key such as "logs/" is
                // left out here, yet it still receives an ACL or metadata change.
                if (batch.args.posix && c.Key.ends_with("/")) return true;
                return StorageClassWord(c.StorageClass) == target;
              });
        },
        fmt::format("\nList objects in the bucket [{}] to {} failed", bucket, failText),
        [this] { return RecordStartWithHeaders(batch.reports, "version id"); }, true);
  }
};

common::Result<> RunChattri(const ChattriArgs& args, RunContext& ctx) {
  auto url = BucketAndKeyOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  // The order of these locals matters: the batch refers to the reports, the run to the batch, and
  // the callbacks to the run. All of them must stay alive until chooseAction returns.
  RunReports reports(ctx, kWord, args.reports);
  const ObjectBatch batch{ctx, reports, args.batch};
  Chattri run{batch, args};
  Actions a;
  a.checkParam = [&run](const std::string& key) { return run.checkParams(key); };
  a.bucketAction = [&run](const std::string& bucket) { return run.bucketStep(bucket); };
  a.single = [&run](const std::string& bucket, const std::string& key, int mode) {
    return run.objectStep(bucket, key, mode);
  };
  a.batch = [&run](const std::string& bucket, const std::string& prefix) { return run.prefixStep(bucket, prefix); };
  a.recordStart = [&reports] { return RecordStartWithHeaders(reports, "version id"); };
  return chooseAction(batch, *url, a);
}

// Passed as fillHelp, so the list of classes in the help comes from the framework's own list and
// need not be repeated here.
std::string StorageClasses() { return getDefaultStorageClassTypeString(); }

const OptionSpec kRecursive = Described(shared::Recursive(), "batch set the properties of objects by prefix");
const OptionSpec kForce =
    Described(shared::Force(), "force mode, the progress will not be suspended while an object is to be changed");
const OptionSpec kVersions = Described(shared::Versions(), "batch set properties of versions of objects by prefix");
const OptionSpec kJobs = Described(shared::Jobs(),
                                   "the maximum number of concurrent jobs for setting object properties, the default "
                                   "value can be set in the config file");
const OptionSpec kStorageClass{
    .name = "sc",
    .type = OptionType::Text,
    .syntax = " [-sc=xxx]",
    .help = {{"-sc=xxx", "the storage class that can be specified for a bucket or objects, possible values are [{}]"}},
    .featureKey = "sc",
    .fillHelp = StorageClasses,
};
const OptionSpec kAcl{
    .name = "acl",
    .type = OptionType::Text,
    .syntax = " [-acl=xxx]",
    .help = {{"-acl=xxx", "the ACL that can be specified for a bucket or objects, possible values are "
                          "[private|public-read|public-read-write] for a bucket or "
                          "[private|public-read|public-read-write|bucket-owner-full-control] for objects"}},
};
const OptionSpec kAclXml{
    .name = "aclXml",
    .type = OptionType::Text,
    .syntax = " [-aclXml=xxx]",
    .help = {{"-aclXml=xxx", "Bucket or object ACL, in XML format"}},
};
const OptionSpec kForceRecord = Described(
    shared::ForceRecord(), "force to generate the record files when setting the properties of a single object");
const OptionSpec kEncodingType{
    .name = "encoding-type",
    .type = OptionType::Text,
    .syntax = " [-encoding-type=xxx]",
    .help = {{"-encoding-type=xxx", "encoding of object name. The value is url. If this option is not specified, the "
                                    "object name are not encoded"}},
};
// Besides the filter in prefixStep, which reads it for keys ending in "/", the value reaches the
// shared batch code through BatchArgs.
const OptionSpec kPosix{
    .name = "fs",
    .type = OptionType::Bool,
    .syntax = " [-fs]",
    .help = {{"-fs", "specify the bucketType as the Posix, the command will ignore modify storageClass when the object "
                     "is folder"}},
};
const OptionSpec kVersionId = Described(shared::VersionId(), "the version ID of the object to be made change upon");
const OptionSpec kOutputDir =
    Described(shared::OutputDir(), "the output dir, used to record the results for setting object properties");
// Taken, though the page never told of them.
const OptionSpec kMeta{.name = "meta", .type = OptionType::Text};
const OptionSpec kDirect{.name = "direct", .type = OptionType::Text};

}  // namespace

// The declaration in chattri.h gives this constant external linkage; without it a const at
// namespace scope would be private to this file. Objects in one file are initialized in the order
// they are defined, so the option constants used here must stay above.
const CommandSpec kChattri{
    .word = kWord,
    .description = "set bucket or object properties",
    .usage = {"cloud_url [options...]"},
    .summary = "set bucket or object properties",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket"},
                {&kAcl, &kAclXml, &kStorageClass, &shared::kConfig, &shared::kCredentials, &shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket/key"},
                {&kAcl, &kAclXml, &kVersionId, &kForceRecord, &kOutputDir, &kStorageClass, &shared::kConfig,
                 &shared::kCredentials, &shared::kPayer}},
               {"Syntax 3:",
                {"vlt://bucket/[prefix]"},
                {&kRecursive, &kForce, &kVersions, &kStorageClass, &kAcl, &kAclXml, &kOutputDir, &kJobs, &kPosix,
                 &kEncodingType, &shared::kConfig, &shared::kCredentials, &shared::kPayer}}},
    .options = {On(kRecursive, &ChattriArgs::batch, &BatchArgs::recursive),
                On(kForce, &ChattriArgs::batch, &BatchArgs::force),
                On(kVersions, &ChattriArgs::batch, &BatchArgs::versions),
                On(kJobs, &ChattriArgs::batch, &BatchArgs::jobs), On(kStorageClass, &ChattriArgs::sc),
                On(kAcl, &ChattriArgs::acl), On(kAclXml, &ChattriArgs::aclXml),
                On(kForceRecord, &ChattriArgs::reports, &ReportArgs::forceRecord),
                On(kEncodingType, &ChattriArgs::batch, &BatchArgs::encodingType),
                On(kPosix, &ChattriArgs::batch, &BatchArgs::posix),
                On(kVersionId, &ChattriArgs::batch, &BatchArgs::versionId),
                On(kOutputDir, &ChattriArgs::reports, &ReportArgs::outDir), &shared::kConfig, &shared::kCredentials,
                &shared::kPayer, On(kMeta, &ChattriArgs::meta), On(kDirect, &ChattriArgs::direct)},
    .words = UrlIn<&ChattriArgs::url>(),
    .run = RunChattri,
};

}  // namespace orvex::storagetool::commands::batch
