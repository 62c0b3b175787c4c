// Commands that turn one -method word (get, put or delete) into one storage
// call on an object: the single-object flow, the batch over a listing (-r,
// with -v over versions), the records and console lines. The command
// supplies the three calls and its check.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/object_batch.h"
#include "vltclient/model_base.h"

namespace orvex::storagetool::commands::batch {

struct ApiObjectCalls {
  using Call = std::function<vltclient::Result<vltclient::BaseModel>(const std::string& bucket, const std::string& key,
                                                                     const std::string& versionId)>;
  // get, put or delete.
  const std::string& method;
  Call get, set, remove;
  // Objects of a batch left alone; may be empty.
  std::function<bool(const std::string& bucket, const std::string& key, const std::string& versionId)> skip;
  // The options' check before anything is sent: its failure. May be empty.
  std::function<common::Result<>(const std::string& key)> check;
};

// "<method> <word without "object-">", e.g. "put tagging".
std::string ApiActionText(std::string_view word, std::string_view method);

// Runs the call of `calls.method` on the object of `url`, or on every object
// (or version) under the prefix with -r; `word` is the command's.
common::Result<> RunApiObject(const framework::ObjectBatch& batch, const framework::BucketAndKey& url,
                              std::string_view word, const ApiObjectCalls& calls);

}  // namespace orvex::storagetool::commands::batch
