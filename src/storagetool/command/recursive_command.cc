#include "storagetool/command/recursive_command.h"

namespace orvex::storagetool::command {

void RecursiveCommand::init() {
  resetReports();
  scanPool.reset();
  scanErrorFlag = 0;
  scanError.reset();
  filter = ObjectFilter();
}

namespace {

ObjectResult Outcome(bool ok) { return ok ? ObjectResult(Done{}) : ObjectResult(Failed{}); }

}  // namespace

common::Result<> RecursiveCommand::recursiveAction(
    const Submitter& submitter, const std::function<void(const vltclient::Error&)>& onListError,
    const std::function<std::chrono::system_clock::time_point()>& recordStart, bool metrics) {
  RunContext ctx = context();
  return command::recursiveAction(ObjectBatch{ctx, *this, batch}, submitter, onListError, recordStart, metrics);
}

Submitted RecursiveCommand::submitListObjectsTask(
    const std::string& bucket, const std::string& prefix, const std::string& actionName, concurrent::Pool& pool,
    progress::SingleBarChan& bar, const std::function<bool(const std::string&, const std::string&)>& action,
    const std::function<bool(const vltclient::Content&)>& skip) {
  RunContext ctx = context();
  return command::submitListObjectsTask(
      ObjectBatch{ctx, *this, batch}, bucket, prefix, actionName, pool, bar,
      [action](const std::string& b, const std::string& k) { return Outcome(action(b, k)); }, skip);
}

Submitted RecursiveCommand::submitListVersionsTask(
    const std::string& bucket, const std::string& prefix, const std::string& actionName, concurrent::Pool& pool,
    progress::SingleBarChan& bar,
    const std::function<bool(const std::string&, const std::string&, const std::string&)>& action,
    const std::function<bool(const vltclient::Version&)>& skipVersion,
    const std::function<bool(const vltclient::DeleteMarker&)>& skipMarker, bool withDeleteMarkers) {
  RunContext ctx = context();
  return command::submitListVersionsTask(
      ObjectBatch{ctx, *this, batch}, bucket, prefix, actionName, pool, bar,
      [action](const std::string& b, const std::string& k, const std::string& v) { return Outcome(action(b, k, v)); },
      skipVersion, skipMarker, withDeleteMarkers);
}

common::Result<> RecursiveCommand::handlePosixBucketWithVersion(const std::string& bucket) {
  return command::handlePosixBucketWithVersion(context(), bucket, version);
}

common::Result<> RecursiveCommand::chooseAction(const Actions& actions) {
  auto url = preparedBucketAndKey(*this);
  if (!url) return common::Fail(url.error());
  RunContext ctx = context();
  return command::chooseAction(ObjectBatch{ctx, *this, batch}, *url, actions);
}

}  // namespace orvex::storagetool::command
