// The steps of `rm`: delete a bucket, one object (or one version), every
// object under a prefix with one multi-object delete per listing page, or on
// file-system buckets folder by folder, each folder after everything beneath
// it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storagetool/command/batch_object.h"
#include "storagetool/command/declaration.h"
#include "storagetool/command/recursive_command.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::commands::batch {

class RmCommand : public command::RecursiveCommand {
 public:
  using RecursiveCommand::RecursiveCommand;

  bool deleteBucketNew(const std::string& bucket);
  // One object; mode as simpleAction's.
  bool deleteObjectNew(const std::string& bucket, const std::string& key, const std::string& versionId, int mode);
  // The batch on an ordinary bucket: one delete request per listing page.
  common::Result<> deleteObjectsNew(const std::string& bucket, const std::string& prefix);
  // The batch on a file-system bucket: folder by folder.
  common::Result<> dropFolderNew(const std::string& bucket, const std::string& prefix);

  // One page task: the records of every entry, the counters.
  void deleteMultiObjectsNew(const std::string& bucket, const std::vector<vltclient::ObjectToDelete>& page,
                             progress::SingleBarChan& bar);

  // -r on either kind of bucket.
  common::Result<> batch(const std::string& bucket, const std::string& prefix);

 private:
  Submitted submitDeleteTaskNew(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                                progress::SingleBarChan& bar);
  std::optional<vltclient::Error> submitDeleteObjectsTaskNew(const std::string& bucket, const std::string& prefix,
                                                                 concurrent::Pool& pool, progress::SingleBarChan& bar,
                                                                 int64_t& counter);
  std::optional<vltclient::Error> submitDeleteVersionsTaskNew(const std::string& bucket, const std::string& prefix,
                                                                  concurrent::Pool& pool, progress::SingleBarChan& bar,
                                                                  int64_t& counter);
  Submitted scanSubmit(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                       progress::SingleBarChan& bar);
};

extern const command::CommandSpec kRm;

}  // namespace orvex::storagetool::commands::batch
