// The base of commands that turn one -method word (get, put or delete) into
// one storage call on an object: the single-object flow, the batch over a
// listing (-r, with -v over versions), the records and console lines. The
// concrete command supplies the three calls, its options and its check.
#pragma once

#include <functional>
#include <string>

#include "storagetool/command/recursive_command.h"
#include "vltclient/model_base.h"

namespace orvex::storagetool::command {

class ApiObjectCommand : public RecursiveCommand {
 public:
  using Call = std::function<vltclient::Result<vltclient::BaseModel>(const std::string& bucket, const std::string& key,
                                                                     const std::string& versionId)>;

  // Installs the define, action and help steps over the hooks below.
  ApiObjectCommand(std::string key, std::string usage, std::string description);

  // "<method> <key without "object-">", e.g. "put tagging".
  std::string getActionStr() const;

  std::string method;
  std::function<void(FlagSet&)> defineWrapFunc;
  std::function<void()> helpWrapFunc;
  Call getWrapFunc, setWrapFunc, deleteWrapFunc;
  std::function<bool(const std::string& bucket, const std::string& key, const std::string& versionId)> isSkipWarpFunc;
  std::function<void()> resetCommandParam;
  std::function<bool(const std::string& key)> checkCommandParam;

 private:
  bool actionObjectFunc(const std::string& bucket, const std::string& key, const std::string& versionId, int mode);
  common::Result<> actionObjectsFunc(const std::string& bucket, const std::string& prefix);
};

}  // namespace orvex::storagetool::command
