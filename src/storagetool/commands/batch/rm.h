// The steps of `rm`: delete a bucket, one object (or one version), every
// object under a prefix with one multi-object delete per listing page, or on
// file-system buckets folder by folder, each folder after everything beneath
// it.
#pragma once

#include <string>
#include <vector>

#include "storagetool/framework/declaration.h"
#include "storagetool/framework/object_batch.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::commands::batch {

// One run of rm over its batch.
struct RmRun {
  framework::ObjectBatch batch;

  // Declined: ExecutedError alone; failed: ExecutedError with the failure's line.
  common::Result<> deleteBucket(const std::string& bucket);
  // One object; mode as simpleAction's.
  framework::ObjectResult deleteObject(const std::string& bucket, const std::string& key, const std::string& versionId,
                                     int mode);
  // -r on either kind of bucket.
  common::Result<> deleteAll(const std::string& bucket, const std::string& prefix);
  // The batch on an ordinary bucket: one delete request per listing page.
  common::Result<> deleteByPages(const std::string& bucket, const std::string& prefix);
  // The batch on a file-system bucket: folder by folder.
  common::Result<> dropFolders(const std::string& bucket, const std::string& prefix);

  // One page task: the records of every entry, the counters. A page whose
  // delete throws (out of memory, say) fails whole, its text in every record.
  void deleteMultiObjects(const std::string& bucket, const std::vector<vltclient::ObjectToDelete>& page,
                          progress::SingleBarChan& bar);

 private:
  void sendPage(const std::string& bucket, const std::vector<vltclient::ObjectToDelete>& page,
                progress::SingleBarChan& bar);
  // Every entry of the page failed with `error`: recorded, then counted.
  void failPage(const std::string& bucket, const std::vector<vltclient::ObjectToDelete>& page,
                const framework::ErrorInfo& error);
  framework::Submitted submitDeleteTask(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                                      progress::SingleBarChan& bar);
  std::optional<vltclient::Error> submitDeleteObjectsTask(const std::string& bucket, const std::string& prefix,
                                                          concurrent::Pool& pool, progress::SingleBarChan& bar,
                                                          int64_t& counter);
  std::optional<vltclient::Error> submitDeleteVersionsTask(const std::string& bucket, const std::string& prefix,
                                                           concurrent::Pool& pool, progress::SingleBarChan& bar,
                                                           int64_t& counter);
  framework::Submitted scanSubmit(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                                progress::SingleBarChan& bar);
};

extern const framework::CommandSpec kRm;

}  // namespace orvex::storagetool::commands::batch
