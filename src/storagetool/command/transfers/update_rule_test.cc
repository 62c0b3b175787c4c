#include "storagetool/command/transfers/update_rule.h"

#include <gtest/gtest.h>

#include "vltclient/error_vlt.h"

namespace orvex::storagetool::command::transfers {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

vltclient::Result<MetaContext> object(int64_t size, int64_t modified) {
  MetaContext m;
  m.Size = size;
  m.LastModified = system_clock::time_point(seconds(modified));
  return m;
}

vltclient::Result<MetaContext> failed(int status) {
  if (status == 0) return vltclient::Fail(vltclient::Error::Transport("connection refused"));
  vltclient::VltError e;
  e.StatusCode = status;
  return vltclient::Fail(vltclient::ServiceError(e));
}

const char* name(Change c) {
  switch (c) {
    case Change::Changed: return "changed";
    case Change::Unchanged: return "unchanged";
    case Change::Unknown: return "unknown";
  }
  return "?";
}

TEST(UpdateRuleTest, UploadOverTheTargetLookUp) {
  const struct {
    const char* what;
    int64_t size, modified;
    vltclient::Result<MetaContext> target;
    bool lastModifyOnly;
    Change want;
  } cases[] = {
      {"missing target", 5, 100, failed(404), false, Change::Changed},
      {"forbidden target counts as missing", 5, 100, failed(403), false, Change::Changed},
      {"redirect counts as missing", 5, 100, failed(301), false, Change::Changed},
      {"time-out is unknown", 5, 100, failed(408), false, Change::Unknown},
      {"server error is unknown", 5, 100, failed(500), false, Change::Unknown},
      {"no answer is unknown", 5, 100, failed(0), false, Change::Unknown},
      {"same size, older file", 5, 100, object(5, 200), false, Change::Unchanged},
      {"same size, same second", 5, 200, object(5, 200), false, Change::Unchanged},
      {"same size, newer file", 5, 201, object(5, 200), false, Change::Changed},
      {"other size, older file", 6, 100, object(5, 200), false, Change::Changed},
      {"other size, older file, times only", 6, 100, object(5, 200), true, Change::Unchanged},
      {"other size, newer file, times only", 6, 300, object(5, 200), true, Change::Changed},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(name(changeForUpload(c.size, c.modified, c.target, c.lastModifyOnly)), name(c.want)) << c.what;
  }
}

TEST(UpdateRuleTest, FolderObjectIsCreatedOnlyWhenMissing) {
  EXPECT_EQ(changeForFolder(failed(404)), Change::Changed);
  EXPECT_EQ(changeForFolder(object(0, 1)), Change::Unchanged);
  EXPECT_EQ(changeForFolder(failed(503)), Change::Unknown);
}

TEST(UpdateRuleTest, DownloadOverTheLocalTarget) {
  const MetaContext obj = *object(5, 200);
  const struct {
    const char* what;
    bool folderKey;
    std::optional<LocalTarget> local;
    Change want;
  } cases[] = {
      {"nothing local", false, std::nullopt, Change::Changed},
      {"other size, newer file", false, LocalTarget{false, 4, 900}, Change::Changed},
      {"same size, newer file", false, LocalTarget{false, 5, 300}, Change::Unchanged},
      {"same size, same second", false, LocalTarget{false, 5, 200}, Change::Unchanged},
      {"same size, older file", false, LocalTarget{false, 5, 100}, Change::Changed},
      {"a folder where the file goes", false, LocalTarget{true, 5, 900}, Change::Changed},
      {"folder key over a folder", true, LocalTarget{true, 0, 0}, Change::Unchanged},
      {"folder key, nothing local", true, std::nullopt, Change::Changed},
  };
  for (const auto& c : cases) EXPECT_STREQ(name(changeForDownload(obj, c.folderKey, c.local)), name(c.want)) << c.what;
}

TEST(UpdateRuleTest, CopyOverTheDestinationLookUp) {
  const struct {
    const char* what;
    vltclient::Result<MetaContext> source, destination;
    bool lastModifyOnly;
    Change want;
  } cases[] = {
      {"destination missing", object(5, 100), failed(404), false, Change::Changed},
      {"destination unreadable", object(5, 100), failed(500), false, Change::Changed},
      {"same size, older source", object(5, 100), object(5, 200), false, Change::Unchanged},
      {"same size, newer source", object(5, 300), object(5, 200), false, Change::Changed},
      {"other size", object(6, 100), object(5, 200), false, Change::Changed},
      {"other size, times only", object(6, 100), object(5, 200), true, Change::Unchanged},
      {"source refused", failed(404), object(5, 200), false, Change::Changed},
      {"source look-up timed out", failed(408), object(5, 200), false, Change::Unknown},
      {"source look-up unanswered", failed(0), object(5, 200), false, Change::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(name(changeForCopy(c.source, c.destination, c.lastModifyOnly)), name(c.want)) << c.what;
  }
}

}  // namespace
}  // namespace orvex::storagetool::command::transfers
