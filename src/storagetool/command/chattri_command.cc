#include "storagetool/command/chattri_command.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/chattri_params.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "vltclient/bucket_inputs.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::command {
namespace {

using Metadata = std::map<std::string, std::string>;

class ChattriCommand : public RecursiveCommand {
 public:
  ChattriCommand()
      : RecursiveCommand("chattri", {"cloud_url [options...]"}, "set bucket or object properties", false),
        features_(LoadBatchFeatures("chattri")) {
    define = [this](FlagSet& flags) {
      features_ = LoadBatchFeatures("chattri");
      init();
      flags.Bool(&recursive, "r", false, "");
      flags.Bool(&force, "f", false, "");
      flags.Bool(&version, "v", false, "");
      flags.Int(&jobs, "j", 0, "");
      flags.String(&acl_, "acl", "", "");
      flags.String(&aclXml_, "aclXml", "", "");
      flags.Bool(&forceRecord, "fr", false, "");
      flags.String(&versionId, "versionId", "", "");
      flags.String(&outDir, "o", "", "");
      flags.String(&metadata_, "meta", "", "");
      flags.String(&direct_, "direct", "", "");
      flags.Bool(&isPosix, "fs", false, "");
      flags.String(&encodingType, "encoding-type", "", "");
      StringFlagSet(flags, features_.params, &sc_, "sc", "", "");
      DefinePayer(flags, features_, &payer);
    };
    help = [this] { printChattriHelp(); };
    action = [this] {
      Actions a;
      a.checkParam = [this](const std::string& key) { return checkParams(key); };
      a.bucketAction = [this](const std::string& bucket) { return bucketStep(bucket); };
      a.single = [this](const std::string& bucket, const std::string& key, int mode) {
        return objectStep(bucket, key, mode);
      };
      a.batch = [this](const std::string& bucket, const std::string& prefix) { return prefixStep(bucket, prefix); };
      a.recordStart = [this] { return RecordStartWithHeaders(*this, "version id"); };
      return chooseAction(a);
    };
  }

 private:
  bool checkParams(const std::string& key) {
    scType_.clear();
    aclType_.clear();
    doc_.reset();
    meta_.reset();
    const std::string joined = sc_ + acl_ + aclXml_ + metadata_;
    if (joined.empty() || (joined != sc_ && joined != acl_ && joined != aclXml_ && joined != metadata_)) {
      printLine("Error: Invalid options, must provide only one of [sc|acl|aclXml|meta]");
      return false;
    }
    if (!CheckPayer(payer)) return false;
    if (!sc_.empty()) {
      auto t = getStorageClassType(sc_);
      if (!t) return false;
      scType_ = *t;
    }
    if (!acl_.empty()) {
      auto t = !key.empty() || recursive ? getObjectAclType(acl_) : getBucketAclType(acl_);
      if (!t) return false;
      aclType_ = *t;
    }
    if (!aclXml_.empty()) {
      auto d = ReadAclXml(aclXml_);
      if (!d) {
        printLine(fmt::format("Error: aclXml is not in well-format, {}", d.error().Error()));
        return false;
      }
      doc_ = *d;
    }
    if (metadata_.empty()) return true;
    if (direct_ != "REPLACE_NEW" && direct_ != "REPLACE") {
      printLine("Error: Invalid options, must provide [meta&direct] together and direct value must provide only one "
                "of [REPLACE_NEW|REPLACE]");
      return false;
    }
    meta_ = ParseChattriMetadata(metadata_);
    if (!meta_) {
      printLine(fmt::format("Error: Invalid metadata [{}]", metadata_));
      return false;
    }
    return true;
  }

  common::Result<> executed(bool ok) {
    if (!ok) return assist::FailNamed(common::ErrKind::Executed);
    return {};
  }

  common::Result<> bucketStep(const std::string& bucket) {
    if (!scType_.empty()) {
      vltclient::SetBucketStoragePolicyInput input;
      input.Bucket = bucket;
      input.StorageClass = scType_;
      auto out = vltClient()->SetBucketStoragePolicy(&input, payerOptions());
      if (!out) {
        logError(out.error(), Level::INFO,
                 fmt::format("Set the default storage class of bucket [{}] to [{}] failed", bucket, sc_));
        return executed(false);
      }
      doLogAndPrint(Level::INFO, fmt::format("Set the default storage class of bucket [{}] to [{}] successfully, "
                                             "request id [{}]",
                                             bucket, sc_, out->RequestId));
      return {};
    }
    if (aclType_.empty() && !doc_) return {};
    vltclient::SetBucketAclInput input;
    input.Bucket = bucket;
    if (doc_) {
      input.Owner.ID = ownerOf(bucket, "", "");
      input.Grants = transGrants(*doc_);
    } else {
      input.ACL = aclType_;
    }
    const std::string suffix = aclType_.empty() ? "" : fmt::format(" to [{}]", aclType_);
    auto out = vltClient()->SetBucketAcl(&input, payerOptions());
    if (!out) {
      logError(out.error(), Level::INFO, fmt::format("Set the acl of bucket [{}]{} failed", bucket, suffix));
      return executed(false);
    }
    doLogAndPrint(Level::INFO,
                  fmt::format("Set the acl of bucket [{}]{} successfully, request id [{}]", bucket, suffix, out->RequestId));
    return {};
  }

  // The document's owner, else the current ACL's (a failed read leaves it empty).
  std::string ownerOf(const std::string& bucket, const std::string& key, const std::string& vid) {
    if (std::string id(common::TrimSpace(doc_->OwnerID)); !id.empty()) return id;
    if (key.empty()) {
      auto acl = vltClient()->GetBucketAcl(bucket, payerOptions());
      return acl ? acl->Owner.ID : "";
    }
    vltclient::GetObjectAclInput input;
    input.Bucket = bucket;
    input.Key = key;
    input.VersionId = vid;
    auto acl = vltClient()->GetObjectAcl(&input, payerOptions());
    return acl ? acl->Owner.ID : "";
  }

  common::Result<> isNewVersionBucket(const std::string& bucket) {
    const std::string v = checkBucketVersion(bucket);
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

  common::Result<> objectStep(const std::string& bucket, const std::string& key, int mode) {
    if (!scType_.empty()) {
      if (auto r = isNewVersionBucket(bucket); !r) {
        printError(r.error());
        return assist::FailNamed(common::ErrKind::Unsupported);
      }
    }
    return executed(objectTask(bucket, key, versionId, mode));
  }

  // The one object call the run's property asks for.
  bool objectTask(const std::string& bucket, const std::string& key, const std::string& vid, int mode) {
    const std::string withVersion = vid.empty() ? "" : fmt::format("with version id [{}] ", vid);
    std::string what, last;
    ObjectTask task{bucket, key, vid};
    if (!scType_.empty()) {
      what = "storage class";
      last = fmt::format(" to [{}]", sc_);
      task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
        vltclient::SetObjectMetadataInput input;
        input.Bucket = bucket;
        input.Key = key;
        input.VersionId = vid;
        input.StorageClass = scType_;
        input.MetadataDirective = "REPLACE_NEW";
        auto out = vltClient()->SetObjectMetadata(&input, payerOptions());
        if (!out) return std::unexpected(out.error());
        return vltclient::BaseModel(*out);
      };
    } else if (!aclType_.empty() || doc_) {
      what = "acl";
      last = aclType_.empty() ? "" : fmt::format(" to [{}]", aclType_);
      task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
        vltclient::SetObjectAclInput input;
        input.Bucket = bucket;
        input.Key = key;
        input.VersionId = vid;
        if (doc_) {
          input.AccessControlPolicy.Owner.ID = ownerOf(bucket, key, vid);
          input.AccessControlPolicy.Grants = transGrants(*doc_);
        } else {
          input.ACL = aclType_;
        }
        return vltClient()->SetObjectAcl(&input, payerOptions());
      };
    } else {
      what = "metadata";
      last = fmt::format(" to [{}]", metadata_);
      task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
        vltclient::SetObjectMetadataInput input;
        input.Bucket = bucket;
        input.Key = key;
        input.VersionId = vid;
        input.MetadataDirective = direct_;
        input.Metadata = GetHttpHeader(*meta_, input.HttpHeader);
        auto out = vltClient()->SetObjectMetadata(&input, payerOptions());
        if (!out) return std::unexpected(out.error());
        return vltclient::BaseModel(*out);
      };
    }
    task.printOk = [&](int64_t, const vltclient::BaseModel& reply) {
      doLogAndPrint(Level::INFO, fmt::format("Set the {} of object [{}] {}in the bucket [{}]{} successfully, request id "
                                             "[{}]",
                                             what, key, withVersion, bucket, last, reply.RequestId));
    };
    task.printFailed = [&](int64_t, const vltclient::Error& error) {
      logError(error, Level::INFO,
               fmt::format("Set the {} of object [{}] {}in the bucket [{}]{} failed", what, key, withVersion, bucket, last));
    };
    return RunObjectTask(*this, mode, task);
  }

  common::Result<> prefixStep(const std::string& bucket, const std::string& prefix) {
    std::string actionName = "set the metadata of object", failText = "set the object metadata";
    if (!scType_.empty()) {
      if (auto r = isNewVersionBucket(bucket); !r) {
        printError(r.error());
        return assist::FailNamed(common::ErrKind::Unsupported);
      }
      actionName = failText = "change the storage class";
    } else if (!aclType_.empty() || doc_) {
      actionName = failText = "change the acl";
    }
    return recursiveAction(
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) -> Submitted {
          if (auto r = handlePosixBucketWithVersion(bucket); !r) return Submitted{0, vltclient::Error::Client(r.error().Error())};
          const std::string target = common::ToLower(scType_);
          if (version) {
            return submitListVersionsTask(
                bucket, prefix, actionName, pool, bar,
                [this](const std::string& b, const std::string& k, const std::string& v) { return objectTask(b, k, v, 2); },
                [&](const vltclient::Version& v) { return !scType_.empty() && v.StorageClass == scType_; }, nullptr,
                false);
          }
          return submitListObjectsTask(
              bucket, prefix, actionName, pool, bar,
              [this](const std::string& b, const std::string& k) { return objectTask(b, k, "", 2); },
              [&](const vltclient::Content& c) {
                if (scType_.empty()) return false;
                if (isPosix && c.Key.ends_with("/")) return true;
                return StorageClassWord(c.StorageClass) == target;
              });
        },
        [&](const vltclient::Error& err) {
          logError(err, Level::ERROR, fmt::format("\nList objects in the bucket [{}] to {} failed", bucket, failText));
        },
        [this] { return RecordStartWithHeaders(*this, "version id"); }, true);
  }

  void printChattriHelp() {
    const std::string scTail = CommonSyntaxWithFeatureParams(features_.params, {{"sc", "-sc=xxx"}});
    std::vector<std::pair<std::string, std::string>> options = {
        {"-r", "batch set the properties of objects by prefix"},
        {"-f", "force mode, the progress will not be suspended while an object is to be changed"},
        {"-v", "batch set properties of versions of objects by prefix"},
        {"-j=1", "the maximum number of concurrent jobs for setting object properties, the default value can be set in "
                 "the config file"}};
    if (!features_.params.contains("sc")) {
      options.push_back({"-sc=xxx", fmt::format("the storage class that can be specified for a bucket or objects, "
                                                "possible values are [{}]",
                                                getDefaultStorageClassTypeString())});
    }
    options.insert(options.end(),
                   {{"-acl=xxx", "the ACL that can be specified for a bucket or objects, possible values are "
                                 "[private|public-read|public-read-write] for a bucket or "
                                 "[private|public-read|public-read-write|bucket-owner-full-control] for objects"},
                    {"-aclXml=xxx", "Bucket or object ACL, in XML format"},
                    {"-fr", "force to generate the record files when setting the properties of a single object"},
                    {"-encoding-type=xxx", "encoding of object name. The value is url. If this option is not "
                                           "specified, the object name are not encoded"},
                    {"-fs", "specify the bucketType as the Posix, the command will ignore modify storageClass when "
                            "the object is folder"},
                    {"-versionId=xxx", "the version ID of the object to be made change upon"},
                    {"-o=xxx", "the output dir, used to record the results for setting object properties"},
                    {"-config=xxx", "the path to the custom config file when running this command"}});
    PrintBatchHelp(features_, "set bucket or object properties",
                   {{"vltutil chattri vlt://bucket [-acl=xxx] [-aclXml=xxx]" + scTail + " [-config=xxx]"},
                    {"vltutil chattri vlt://bucket/key [-acl=xxx] [-aclXml=xxx] [-versionId=xxx] [-fr] [-o=xxx]" +
                     scTail + " [-config=xxx]"},
                    {"vltutil chattri vlt://bucket/[prefix] -r [-f] [-v]" + scTail +
                     " [-acl=xxx] [-aclXml=xxx] [-o=xxx] [-j=1] [-fs] [-encoding-type=xxx] [-config=xxx]"}},
                   options);
  }

  BatchFeatures features_;
  std::string sc_, acl_, aclXml_, metadata_, direct_;
  std::string scType_, aclType_;
  std::optional<AclDocument> doc_;
  std::optional<Metadata> meta_;
};

}  // namespace

std::shared_ptr<Command> initChattri() { return std::make_shared<ChattriCommand>(); }

}  // namespace orvex::storagetool::command
